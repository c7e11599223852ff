// Materials, images and OBJ meshes loaded through Resources from a scratch assets folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/Resources.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

struct RenderAssets : ::testing::Test {
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders. Tests within one process share the path, which is why TearDown removes it.
        root = fs::temp_directory_path() / ("render_assets_" + std::to_string(::getpid()));
        fs::create_directories(root / "Resources");
        // Shaders come from the real assets folder.
        fs::create_directories(root / "Shaders");
        // Without overwrite_existing, copy_file would fail on a shader left behind by a run that
        // ended before its TearDown.
        for (const auto& f : fs::directory_iterator(fs::path(GOLF_ASSETS_DIR) / "Shaders"))
            fs::copy_file(f.path(), root / "Shaders" / f.path().filename(), fs::copy_options::overwrite_existing);
        h.SetAssetsRoot(root.string());
    }
    void TearDown() override { fs::remove_all(root); }
    // Binary mode keeps PNG bytes from being altered by newline translation. The temporary stream
    // closes at the end of the statement, so the file is complete before a test loads it.
    void Write(const std::string& rel, const std::string& text) {
        std::ofstream(root / "Resources" / rel, std::ios::binary) << text;
    }
    fs::path root;
    testing::Harness h;
};

TEST_F(RenderAssets, MaterialJsonCarriesShaderColourQueueAndNamedProperties) {
    Texture2D pixel(2, 2);
    auto png = pixel.EncodeToPNG();
    Write("Grass.png", std::string(png.begin(), png.end()));
    // The texture is named without its extension, as in a call to Resources::Load, and Grass.png
    // is written first so that the reference can be resolved.
    Write("Ground.json", R"({"type": "engine.Material", "fields": {
        "shader": "lit", "color": "#FF8000", "renderQueue": 2450,
        "colors": {"_EmissionColor": [0, 0.5, 0, 1]}, "floats": {"_Glossiness": 0.25},
        "vectors": {"_Wind": [1, 2, 3, 4]}, "textures": {"_MainTex": {"asset": "Grass"}}}})");
    auto* m = Resources::Load<Material>("Ground");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetShader()->Name(), "lit");
    // The hex byte 80 is 128 / 255, about 0.502, hence a tolerance instead of an exact match.
    EXPECT_NEAR(m->GetColor("_Color").g, 0.5f, 0.01f);
    EXPECT_EQ(m->RenderQueue(), 2450);
    EXPECT_EQ(m->GetColor("_EmissionColor"), Color(0, 0.5f, 0, 1));
    EXPECT_FLOAT_EQ(m->GetFloat("_Glossiness"), 0.25f);
    EXPECT_EQ(m->GetVector("_Wind"), Vector4(1, 2, 3, 4));
    ASSERT_NE(m->MainTexture(), nullptr);
    EXPECT_EQ(m->MainTexture()->Width(), 2);
    EXPECT_TRUE(m->HasProperty("_Glossiness"));
    EXPECT_FALSE(m->HasProperty("_Missing"));
    EXPECT_EQ(Resources::Load<Material>("Ground"), m) << "materials are shared";

    // An instance has its own property values, so the write below must not reach the shared
    // material, while both still point at the same texture object.
    auto copy = m->Instance();
    copy->SetColor("_EmissionColor", Color::White());
    EXPECT_EQ(m->GetColor("_EmissionColor"), Color(0, 0.5f, 0, 1));
    EXPECT_EQ(copy->MainTexture(), m->MainTexture());
}

TEST_F(RenderAssets, ImageLoadsAsTextureOrSpriteAndBadImagesNameTheFile) {
    Texture2D img(4, 2);
    img.SetPixel(0, 0, Color(1, 0, 0, 1));
    auto png = img.EncodeToPNG();
    Write("Icon.png", std::string(png.begin(), png.end()));
    Write("Broken.png", "not an image");
    auto* t = Resources::Load<Texture2D>("Icon");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetPixel(0, 0), Color(1, 0, 0, 1));
    EXPECT_EQ(t->Name(), "Icon");
    // The same file is asked for again as another type, so the texture loaded under this name is
    // let go first. The pointer t is not used after this.
    Resources::Unload("Icon");
    auto* s = Resources::Load<Sprite>("Icon");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetRect(), Rect(0, 0, 4, 2));
    // A try block is used because the test also has to read the message. ADD_FAILURE covers the
    // path where nothing is thrown.
    try {
        Resources::Load<Texture2D>("Broken");
        ADD_FAILURE() << "a broken image must not load";
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("Broken.png"), std::string::npos);
    }
}

TEST_F(RenderAssets, ObjMeshLoadsWithTrianglesForColliders) {
    // Face indices count from 1, and negative ones count back from the last vertex: with five
    // vertices, -1 -2 -5 means 5, 4 and 1. The fourth corner of the quad has no texture
    // coordinate, which the loader must accept. The quad splits into two triangles, so the file
    // yields three.
    Write("Ramp.obj",
          "# a quad and a triangle\n"
          "v 0 0 0\nv 1 0 0\nv 1 0 1\nv 0 0 1\nv 0 1 1\n"
          "vt 0 0\nvt 1 0\nvt 1 1\n"
          "f 1/1 2/2 3/3 4\n"
          "f -1 -2 -5\n");
    auto* m = Resources::Load<Mesh>("Ramp");
    ASSERT_NE(m, nullptr);
    auto tris = m->Triangles();
    ASSERT_EQ(tris.size(), 3u);
    // Files are right-handed: z is mirrored on the way in.
    EXPECT_EQ(tris[0].a, Vector3(0, 0, 0));
    // The largest z in the file is 1, which mirroring turns into the smallest, -1.
    EXPECT_FLOAT_EQ(m->GetBounds().min.z, -1.f);
    ASSERT_EQ(m->normals.size(), m->vertices.size());
    // The floor quad faces up after the mirror and the winding fix.
    EXPECT_NEAR(m->normals[0].y, 1.f, 1e-4f);
}

TEST_F(RenderAssets, MalformedObjIsAnAssetErrorWithTheLine) {
    // In turn: a vertex with two coordinates, a face that names vertices 2 and 3 when only one
    // exists, and a face with two corners.
    for (const char* text : {"v 0 0\n", "v 0 0 0\nf 1 2 3\n", "v 0 0 0\nv 1 0 0\nf 1 2\n"}) {
        // Each round reuses the same name, so whatever is held under it is dropped before the file
        // is rewritten.
        Resources::Unload("Bad");
        Write("Bad.obj", text);
        try {
            Resources::Load<Mesh>("Bad");
            ADD_FAILURE() << text;
        } catch (const AssetError& e) {
            EXPECT_NE(std::string(e.what()).find("line"), std::string::npos) << e.what();
        }
    }
}

TEST(BuiltinMeshTest, EveryShapeIsClosedAroundTheOriginWithOutwardNormals) {
    testing::Harness h;
    for (const char* name : {"Cube", "Sphere", "Cylinder", "Capsule", "Plane", "Quad"}) {
        Mesh* m = Mesh::Builtin(name);
        ASSERT_NE(m, nullptr) << name;
        ASSERT_FALSE(m->Triangles().empty()) << name;
        ASSERT_EQ(m->normals.size(), m->vertices.size()) << name;
        EXPECT_NEAR(glm::length(m->GetBounds().Center()), 0, 1e-4f) << name;
        for (size_t i = 0; i < m->vertices.size(); ++i) {
            const Vector3& v = m->vertices[i];
            // The flat shapes enclose no volume, so outward has no meaning for them, and a vertex
            // at the origin gives no direction to compare with.
            if (glm::length(v) < 1e-4f || std::string(name) == "Plane" || std::string(name) == "Quad") continue;
            // A normal may be square to the direction from the origin but must not point back
            // toward it. The small negative bound absorbs rounding.
            EXPECT_GE(glm::dot(m->normals[i], v), -1e-4f) << name << " vertex " << i;
        }
    }
    EXPECT_EQ(Mesh::Builtin("Teapot"), nullptr);
    EXPECT_EQ(Mesh::Builtin(PrimitiveType::Cube).GetBounds().Size(), Vector3(1, 1, 1));
}

}  // namespace
}  // namespace engine
