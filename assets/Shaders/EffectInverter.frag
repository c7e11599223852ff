#version 330 core
// Full-screen effect: colours invert inside a disc around a centre in screen pixels whose
// radius grows with the progress until, at 1, it covers the farthest corner.
in vec2 vUv;
uniform sampler2D _MainTex;
uniform float _Progress;
uniform float _screenW;
uniform float _screenH;
uniform float _centerX;
uniform float _centerY;
out vec4 fragColor;
void main() {
    vec4 c = texture(_MainTex, vUv);
    vec2 screen = vec2(_screenW, _screenH);
    vec2 center = vec2(_centerX, _centerY);
    vec2 far = max(center, screen - center);
    float radius = _Progress * length(far);
    float inside = step(distance(vUv * screen, center), radius);
    fragColor = vec4(mix(c.rgb, vec3(1.0) - c.rgb, inside), c.a);
}
