#version 330 core
// Full-screen effect: the image burns away through a mask into a flat colour. The mask's
// value against the progress decides each pixel; the gradient widens the burning edge.
in vec2 vUv;
uniform sampler2D _MainTex;
uniform sampler2D _Mask;
uniform float _Progress;
uniform float _Gradient;
uniform vec4 _Offset;
uniform vec4 _Scale;
uniform vec4 _DissolveColor;
out vec4 fragColor;
void main() {
    vec4 c = texture(_MainTex, vUv);
    float m = texture(_Mask, vUv * _Scale.xy + _Offset.xy).r;
    float g = max(_Gradient, 0.0001);
    // Progress 0 keeps every pixel, 1 dissolves every pixel, whatever the gradient.
    float threshold = _Progress * (1.0 + g) - g;
    float keep = clamp((m - threshold) / g, 0.0, 1.0);
    fragColor = mix(_DissolveColor, c, keep);
}
