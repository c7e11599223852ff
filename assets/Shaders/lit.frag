#version 330 core
// Lambert from the one directional light plus a three-colour ambient picked by the normal.
in vec2 vUv;
in vec4 vColor;
in vec3 vNormal;
uniform vec4 _Color;
uniform vec4 _EmissionColor;
uniform sampler2D _MainTex;
uniform vec3 uLightDirection;
uniform vec4 uLightColor;
uniform vec4 uAmbientSky;
uniform vec4 uAmbientEquator;
uniform vec4 uAmbientGround;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    float up = n.y;
    vec3 ambient = up >= 0.0 ? mix(uAmbientEquator.rgb, uAmbientSky.rgb, up)
                             : mix(uAmbientEquator.rgb, uAmbientGround.rgb, -up);
    float lambert = max(dot(n, -uLightDirection), 0.0);
    vec4 albedo = texture(_MainTex, vUv) * _Color * vColor;
    fragColor = vec4(albedo.rgb * (ambient + uLightColor.rgb * lambert) + _EmissionColor.rgb, albedo.a);
}
