/*
 * Builds WAV files in memory and decodes them, then plays clips through an AudioSource while the
 * harness advances engine time. Playback is judged by IsPlaying and by the list of actions the
 * audio device recorded, so no sound has to be heard. The last test switches to SDL output through
 * an environment variable and puts the variable back afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

// Lowest byte first, as WAV files store numbers: 8000, or 0x1F40, becomes 40 1F 00 00.
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v)), b.push_back(static_cast<uint8_t>(v >> 8));
}
// Takes exactly four characters, so a shorter name must be padded, as "fmt " is with its space.
void PutTag(std::vector<uint8_t>& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(tag[i]));
}

// The cases below fill this by position, so the order of the fields matters. The defaults describe
// a valid mono 16-bit header, and the fields after data each bend one part of the file.
struct WavSpec {
    uint16_t format = 1;
    uint16_t channels = 1;
    uint32_t rate = 8000;
    uint16_t bits = 16;
    std::vector<uint8_t> data;
    bool withFmt = true;
    bool withData = true;
    // Added to the true block size; anything but 0 makes the header contradict its own channels
    // and bits.
    int blockAlignDelta = 0;
    uint32_t dataSizeExtra = 0;  // claims more samples than the file holds
};

// Writes the LIST, fmt and data chunks in that order, leaving out those the spec switches off. No
// field is checked, so a spec can describe a broken file on purpose.
std::vector<uint8_t> MakeWav(const WavSpec& s) {
    std::vector<uint8_t> b;
    PutTag(b, "RIFF");
    // Holds the place of the RIFF size, which is written over it at offset 4 once the whole length
    // is known.
    Put32(b, 0);
    PutTag(b, "WAVE");
    PutTag(b, "LIST");  // an unrelated chunk first, as many writers emit
    // The size counts the 3 payload bytes without the pad. A reader that steps on by 3 instead of
    // 4 would look for the next tag one byte too early.
    Put32(b, 3);
    for (uint8_t v : {1, 2, 3, 0}) b.push_back(v);  // odd size plus its pad byte
    if (s.withFmt) {
        PutTag(b, "fmt ");
        Put32(b, 16);
        Put16(b, s.format);
        Put16(b, s.channels);
        Put32(b, s.rate);
        // Bytes per second: 8000 * 2 * 16 / 8 is 32000 for the stereo case.
        Put32(b, s.rate * s.channels * s.bits / 8);
        // Bytes per frame: one 16-bit channel takes 2, so a delta of 3 makes the header claim 5.
        Put16(b, static_cast<uint16_t>(s.channels * s.bits / 8 + s.blockAlignDelta));
        Put16(b, s.bits);
    }
    if (s.withData) {
        PutTag(b, "data");
        Put32(b, static_cast<uint32_t>(s.data.size()) + s.dataSizeExtra);
        for (uint8_t v : s.data) b.push_back(v);
    }
    // The RIFF size leaves out the tag and the size field themselves, hence the 8.
    uint32_t riff = static_cast<uint32_t>(b.size() - 8);
    std::memcpy(b.data() + 4, &riff, 4);
    return b;
}

std::vector<uint8_t> Float32(std::initializer_list<float> v) {
    std::vector<uint8_t> out(v.size() * 4);
    std::memcpy(out.data(), std::data(v), out.size());
    return out;
}

}  // namespace

TEST(AudioClip, DecodesWavSampleFormats) {
    struct Case {
        const char* what;
        WavSpec spec;
        int channels;
        std::vector<float> samples;
    };
    // Integer samples are scaled by half their range. In 8 bits 128 is silence, so 255 gives (255
    // - 128) / 128; in 16 bits the bytes 00 80 are -32768, which gives -1, and 00 40 are 16384,
    // which gives 0.5. The 24-bit case works the same way with one more low byte.
    const Case cases[] = {
        {"8-bit unsigned", {1, 1, 8000, 8, {0, 128, 255}}, 1, {-1.f, 0.f, 127 / 128.f}},
        {"16-bit stereo", {1, 2, 8000, 16, {0x00, 0x80, 0xFF, 0x7F, 0x00, 0x40, 0x00, 0x00}}, 2, {-1.f, 32767 / 32768.f, 0.5f, 0}},
        {"24-bit", {1, 1, 8000, 24, {0x00, 0x00, 0x80, 0x00, 0x00, 0x40}}, 1, {-1.f, 0.5f}},
        {"32-bit float", {3, 1, 8000, 32, Float32({0.25f, -0.75f})}, 1, {0.25f, -0.75f}},
        {"a data size past the end is cut to the file", [] {
             // Four bytes are present while the header claims 1004; the two whole samples must
             // still come out.
             WavSpec s{1, 1, 8000, 16, {0x00, 0x40, 0x00, 0xC0}};
             s.dataSizeExtra = 1000;
             return s;
         }(), 1, {0.5f, -0.5f}},
    };
    for (auto& c : cases) {
        auto bytes = MakeWav(c.spec);
        auto clip = AudioClip::FromWav(bytes);
        EXPECT_EQ(clip->Channels(), c.channels) << c.what;
        EXPECT_EQ(clip->Frequency(), 8000) << c.what;
        // Samples holds the values of all channels in turn, so the stereo case has 4 and not 2. A
        // wrong size ends the test here, because the loop below indexes by the expected length.
        ASSERT_EQ(clip->Samples()->size(), c.samples.size()) << c.what;
        for (size_t i = 0; i < c.samples.size(); ++i) EXPECT_NEAR((*clip->Samples())[i], c.samples[i], 1e-6f) << c.what;
    }
}

TEST(AudioClip, RejectsMalformedFilesWithTheReason) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    // Starts from a valid file and applies a single edit, so the reported reason can be traced to
    // that edit.
    auto spec = [](auto edit) {
        WavSpec s{1, 1, 8000, 16, {0, 0}};
        edit(s);
        return MakeWav(s);
    };
    const Case cases[] = {
        {"not RIFF", {'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0}, "not a RIFF/WAVE file"},
        {"empty", {}, "not a RIFF/WAVE file"},
        {"no fmt", spec([](WavSpec& s) { s.withFmt = false; }), "no fmt chunk"},
        {"no data", spec([](WavSpec& s) { s.withData = false; }), "no data chunk"},
        {"compressed", spec([](WavSpec& s) { s.format = 2; }), "unsupported WAV encoding 2"},
        {"odd sample size", spec([](WavSpec& s) { s.bits = 12; }), "unsupported sample size"},
        {"no channels", spec([](WavSpec& s) { s.channels = 0; }), "bad channel count 0"},
        {"block size lies", spec([](WavSpec& s) { s.blockAlignDelta = 3; }), "block size"},
        {"absurd rate", spec([](WavSpec& s) { s.rate = 3; }), "bad sample rate"},
    };
    for (auto& c : cases) {
        try {
            AudioClip::FromWav(c.bytes);
            ADD_FAILURE() << c.what;
        } catch (const std::runtime_error& e) {
            // A fragment is enough, which leaves the decoder free to put more detail around it.
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.what << ": " << e.what();
        }
    }
    // Ogg pages begin with "OggS", which a run of 0x55 bytes does not contain.
    std::vector<uint8_t> notOgg(64, 0x55);
    EXPECT_THROW(AudioClip::FromOgg(notOgg), std::runtime_error);
}

TEST(AudioClip, TheGameSoundsLoadByResourcePath) {
    engine::testing::Harness h;
    for (const char* name : {"bgm", "win", "Button", "shot", "inHole"}) {
        auto* clip = Resources::Load<AudioClip>(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_EQ(clip->Name(), name);
        // Loose bounds: a clip decoded to almost nothing, or stretched by a wrong rate, falls
        // outside them.
        EXPECT_GT(clip->Length(), 0.03f) << name;
        EXPECT_LT(clip->Length(), 3.f) << name;
    }
    EXPECT_GT(Resources::Load<AudioClip>("bgm")->Length(), 1.f) << "the music is a loop, not a blip";
    EXPECT_EQ(Resources::Load<AudioClip>("NoSuchSound"), nullptr);
}

namespace {

// Members are built in the order they are declared, and that order counts: the harness must exist
// before the frame is stepped and the object is created, and it is destroyed last.
struct SourceFixture {
    engine::testing::Harness h;
    // The comma expression exists to run one frame during construction; the value true has no use
    // of its own.
    bool warm = (h.Step(1), true);
    SceneObject& obj = SceneObject::Create("audio Source");
    AudioSource& source = obj.AddComponent<AudioSource>();
    // The times in the tests are chosen around this length: 0.2 s is still inside the clip and 0.3
    // s is past its end.
    std::unique_ptr<AudioClip> owned = AudioClip::Create("beep", 1, 1000, std::vector<float>(250, 0.1f));  // 0.25 s
    // Refers into owned, so it must not be used once a case has reset owned.
    AudioClip& clip = *owned;

    SourceFixture() { source.clip = clip; }
    // Flattens each record to "action:clip", so a whole run can be compared with one list.
    std::vector<std::string> Actions() const {
        std::vector<std::string> out;
        for (auto& r : Audio::Recorded()) out.push_back(r.action + ":" + r.clip);
        return out;
    }
};

}  // namespace

TEST(AudioSource, PlaysUntilTheClipEndsByEngineTime) {
    SourceFixture f;
    f.source.Play();
    EXPECT_TRUE(f.source.IsPlaying());
    f.h.Advance(0.2);
    EXPECT_TRUE(f.source.IsPlaying());
    EXPECT_NEAR(f.source.GetTime(), 0.2f, 1e-3f);
    // This makes 0.3 s in total, past the 0.25 s clip. The end is recorded as a stop although
    // nobody called Stop.
    f.h.Advance(0.1);
    EXPECT_FALSE(f.source.IsPlaying());
    EXPECT_EQ(f.Actions(), (std::vector<std::string>{"play:beep", "stop:beep"}));
}

TEST(AudioSource, PlaybackRules) {
    struct Case {
        const char* what;
        std::function<void(SourceFixture&)> act;
        bool playing;
        std::vector<std::string> actions;
    };
    // The second spent paused does not count towards the clip: 0.1 s after resuming it still
    // plays, 0.3 s after resuming it has ended. In "play again restarts" 0.2 s and 0.1 s would
    // together pass the end, but the second Play began again from zero. The awake case goes
    // through inactive and back because the source had no clip yet when it was added.
    const Case cases[] = {
        {"a loop keeps playing", [](SourceFixture& f) { f.source.loop = true, f.source.Play(), f.h.Advance(1); }, true,
         {"play:beep"}},
        {"time scale does not slow sound",
         [](SourceFixture& f) { Time::SetTimeScale(0), f.source.Play(), f.h.Advance(0.3); }, false,
         {"play:beep", "stop:beep"}},
        {"stop", [](SourceFixture& f) { f.source.Play(), f.source.Stop(); }, false, {"play:beep", "stop:beep"}},
        {"pause holds the position",
         [](SourceFixture& f) { f.source.Play(), f.source.Pause(), f.h.Advance(1), f.source.UnPause(), f.h.Advance(0.1); },
         true, {"play:beep", "pause:beep", "resume:beep"}},
        {"a resumed clip still ends",
         [](SourceFixture& f) { f.source.Play(), f.source.Pause(), f.h.Advance(1), f.source.UnPause(), f.h.Advance(0.3); },
         false, {"play:beep", "pause:beep", "resume:beep", "stop:beep"}},
        {"an inactive source does not play", [](SourceFixture& f) { f.source.SetEnabled(false), f.source.Play(); }, false,
         {}},
        {"play again restarts", [](SourceFixture& f) { f.source.Play(), f.h.Advance(0.2), f.source.Play(), f.h.Advance(0.1); },
         true, {"play:beep", "stop:beep", "play:beep"}},
        {"deactivating stops", [](SourceFixture& f) { f.source.Play(), f.obj.SetActive(false); }, false,
         {"play:beep", "stop:beep"}},
        {"play on awake when enabled",
         [](SourceFixture& f) { f.obj.SetActive(false), f.obj.SetActive(true); }, true, {"play:beep"}},
        {"no clip plays nothing", [](SourceFixture& f) { f.source.clip = nullptr, f.source.Play(); }, false, {}},
        {"a destroyed clip plays nothing", [](SourceFixture& f) { f.owned.reset(), f.source.Play(); }, false, {}},
    };
    for (auto& c : cases) {
        // Each case gets its own harness, so recorded actions and a changed time scale do not
        // reach the next one.
        SourceFixture f;
        c.act(f);
        EXPECT_EQ(f.source.IsPlaying(), c.playing) << c.what;
        EXPECT_EQ(f.Actions(), c.actions) << c.what;
    }
}

TEST(AudioSource, MuteAndVolumesReachTheDevice) {
    SourceFixture f;
    f.source.SetVolume(0.5f);
    f.source.SetMute(true);
    f.source.Play();
    f.source.SetMute(false);
    AudioListener::SetVolume(0);
    // Setting volume and mute before Play records nothing. The three entries are the play at 0
    // because of the mute, the unmute that passes on the source's own 0.5, and the listener's
    // change, which names no clip.
    const auto& r = Audio::Recorded();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].action, "play");
    EXPECT_EQ(r[0].volume, 0) << "muted sources play silently";
    EXPECT_EQ(r[1].volume, 0.5f);
    EXPECT_EQ(r[2].clip, "");
    EXPECT_EQ(r[2].volume, 0);
    EXPECT_EQ(AudioListener::GetVolume(), 0);
    EXPECT_TRUE(f.source.IsPlaying()) << "muting does not stop";
}

TEST(Audio, SdlOutputFallsBackToTheNullDeviceWithoutHardware) {
    struct Case {
        const char* driver;
        bool opens;
        const char* device;
    };
    // "dummy" is SDL's silent driver: it opens, so the real mixing path runs under test.
    const Case cases[] = {{"no-such-driver", false, "null"}, {"dummy", true, "sdl"}};
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // Copied at once, because a later setenv may invalidate the text that getenv returned. From
    // then on old only tells whether the variable was set.
    std::string saved = old ? old : "";
    for (auto& c : cases) {
        // A new harness for each driver, so the warning from the first case is not found again in
        // the second.
        engine::testing::Harness h;
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        EXPECT_EQ(Audio::UseSdlOutput(), c.opens) << c.driver;
        EXPECT_STREQ(Audio::Device().Name(), c.device) << c.driver;
        EXPECT_EQ(h.ConsoleHas("Audio: no output device", LogLevel::Warning), !c.opens) << c.driver;
        // 4410 values in two channels are 2205 frames, or 0.1 s at 22050 per second, so the 0.05 s
        // below stays inside the clip.
        auto clip = AudioClip::Create("tone", 2, 22050, std::vector<float>(4410, 0.2f));
        int voice = Audio::Play(*clip, 1, true);
        clip.reset();  // the voice keeps its samples alive
        h.Advance(0.05);
        Audio::Stop(voice);
    }
    old ? setenv("SDL_AUDIODRIVER", saved.c_str(), 1) : unsetenv("SDL_AUDIODRIVER");
}
