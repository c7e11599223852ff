#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uView;
uniform mat4 uProjection;
out vec4 vColor;
out vec3 vNormal;
out vec3 vView;
void main() {
    vColor = aColor;
    vNormal = normalize(mat3(transpose(inverse(uModel))) * aNormal);
    vec4 view = uView * uModel * vec4(aPosition, 1.0);
    vView = view.xyz;
    gl_Position = uProjection * view;
}
