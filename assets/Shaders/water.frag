#version 330 core
// The sea: lit like every surface, but its colour is the palette's water colour, kept in its
// own property so the material's main colour can stay untouched by palette changes.
in vec2 vUv;
in vec4 vColor;
in vec3 vNormal;
uniform vec4 _DepthGradientDeep;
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
    vec4 albedo = _DepthGradientDeep * vColor;
    fragColor = vec4(albedo.rgb * (ambient + uLightColor.rgb * lambert), 1.0);
}
