#version 330 core
// Full-screen effect: inverts colour, blended with the source by _Amount.
in vec2 vUv;
uniform sampler2D _MainTex;
uniform float _Amount;
out vec4 fragColor;
void main() {
    vec4 c = texture(_MainTex, vUv);
    fragColor = vec4(mix(c.rgb, vec3(1.0) - c.rgb, _Amount), c.a);
}
