#version 330 core
// Full-screen effect: a blur along the line from a screen-space centre (0..1) through each
// pixel. _Progress is the blur length in pixels, already scaled by the screen density.
in vec2 vUv;
uniform sampler2D _MainTex;
uniform vec4 _Center;
uniform float _Progress;
out vec4 fragColor;
const int kSamples = 10;
void main() {
    vec2 texel = 1.0 / vec2(textureSize(_MainTex, 0));
    vec2 away = vUv - _Center.xy;
    float len = length(away);
    vec2 dir = len > 0.0 ? away / len : vec2(0.0);
    vec2 stepUv = dir * texel * (_Progress / float(kSamples));
    vec4 sum = vec4(0.0);
    for (int i = 0; i < kSamples; ++i) sum += texture(_MainTex, vUv - stepUv * float(i));
    fragColor = sum / float(kSamples);
}
