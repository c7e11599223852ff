#version 330 core
// Full-screen effect: a ring of radius _Progress (in screen heights) around _Origin (0..1)
// bends the image outwards within _Width of its edge, most at the ring's middle.
in vec2 vUv;
uniform sampler2D _MainTex;
uniform float _Progress;
uniform float _Width;
uniform float _Force;
uniform vec4 _Origin;
out vec4 fragColor;
void main() {
    vec2 size = vec2(textureSize(_MainTex, 0));
    vec2 aspect = vec2(size.x / size.y, 1.0);
    vec2 away = (vUv - _Origin.xy) * aspect;
    float dist = length(away);
    float edge = (dist - _Progress) / max(_Width, 0.0001);
    vec2 uv = vUv;
    if (abs(edge) < 1.0 && dist > 0.0) {
        float bend = (1.0 - edge * edge) * _Force;
        uv -= (away / dist) * bend / aspect;
    }
    fragColor = texture(_MainTex, uv);
}
