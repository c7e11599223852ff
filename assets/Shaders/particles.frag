#version 330 core
// Soft round particles: the vertex colour carries colour over lifetime.
in vec2 vUv;
in vec4 vColor;
uniform vec4 _Color;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() {
    float d = length(vUv - vec2(0.5)) * 2.0;
    float soft = clamp(1.0 - d, 0.0, 1.0);
    fragColor = texture(_MainTex, vUv) * _Color * vColor * vec4(1.0, 1.0, 1.0, soft);
}
