#version 330 core
// The sea fills most of the screen, so it shows the palette's water colour nearly as given:
// the light only shades it a little instead of washing it out. Farther away it takes on the
// sky's colour, the only place the palette's sky reaches a camera that looks down.
in vec4 vColor;
in vec3 vNormal;
in vec3 vView;
uniform vec4 _DepthGradientDeep;
uniform vec4 _SkyColor;
uniform vec3 uLightDirection;
out vec4 fragColor;
void main() {
    float lambert = max(dot(normalize(vNormal), -uLightDirection), 0.0);
    vec3 sea = (_DepthGradientDeep * vColor).rgb * mix(0.85, 1.0, lambert);
    float haze = smoothstep(24.0, 44.0, length(vView)) * 0.7;
    fragColor = vec4(mix(sea, _SkyColor.rgb, haze), 1.0);
}
