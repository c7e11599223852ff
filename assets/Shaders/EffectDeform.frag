#version 330 core
// Full-screen effect: pixels are pushed along the red and green channels of a deformation
// texture (0.5 is no push). The push fades in over the gradient as the progress rises.
in vec2 vUv;
uniform sampler2D _MainTex;
uniform sampler2D _DeformTexture;
uniform float _Progress;
uniform float _Force;
uniform float _Gradient;
uniform vec4 _Offset;
uniform vec4 _Scale;
out vec4 fragColor;
void main() {
    vec2 push = texture(_DeformTexture, vUv * _Scale.xy + _Offset.xy).rg * 2.0 - 1.0;
    float amount = smoothstep(0.0, max(_Gradient, 0.0001), _Progress);
    fragColor = texture(_MainTex, vUv + push * _Force * amount);
}
