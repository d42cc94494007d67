/*
 * Builds small WAV and Ogg byte strings in memory and checks what AudioFileInfo::Read makes of
 * them: the encoding, channels, rate and length, or the error text. The Put helpers append
 * little-endian integers, and the page and header builders use them to lay out each format field
 * by field. The clip tests then go one level up, making AudioClip objects from files, raw bytes
 * and samples, and check that failures arrive as AudioClipError.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioFileInfo.h"

namespace {

using engine::AudioClip;
using engine::AudioClipError;
using engine::AudioFileInfo;

// Low byte first: 0x1234 goes out as 0x34, 0x12. Bits above the sixteenth are dropped, so callers
// may pass a wider value.
void PutU16(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
void PutU32(std::string& out, std::uint32_t v) {
    // The low half goes first, which keeps the whole 32-bit value little-endian.
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}
void PutU64(std::string& out, std::uint64_t v) {
    // The cast keeps the low 32 bits; the high half follows.
    PutU32(out, static_cast<std::uint32_t>(v));
    PutU32(out, static_cast<std::uint32_t>(v >> 32));
}

// One Ogg page holding one packet (the checksum is not checked and left 0).
std::string OggPage(std::uint64_t granule, std::uint32_t serial, std::uint32_t sequence,
                    const std::string& packet) {
    std::string page = "OggS";
    page += '\0';
    // Flag 2 marks the first page of a stream, which here is the page with sequence 0.
    page += static_cast<char>(sequence == 0 ? 2 : 0);
    PutU64(page, granule);
    PutU32(page, serial);
    PutU32(page, sequence);
    PutU32(page, 0);
    std::string lacing;
    std::size_t left = packet.size();
    // Ogg stores a packet's size as a run of bytes that ends with one below 255. A 300-byte packet
    // gives 255, 45, and one of exactly 255 bytes gives 255, 0, so the comparison must include
    // 255.
    while (left >= 255) {
        lacing += static_cast<char>(255);
        left -= 255;
    }
    lacing += static_cast<char>(left);
    // The count is a single byte, so the table can hold at most 255 values. That limits a packet
    // built here to 65024 bytes.
    page += static_cast<char>(lacing.size());
    page += lacing + packet;
    return page;
}

std::string VorbisHead(int channels, std::uint32_t rate) {
    std::string p("\x01vorbis", 7);
    PutU32(p, 0);
    p += static_cast<char>(channels);
    PutU32(p, rate);
    // Three 32-bit fields left at zero. The length test still gets its two seconds, so the length
    // does not depend on them.
    p += std::string(12, '\0');  // bit rates
    p += static_cast<char>(0xB8);
    p += static_cast<char>(1);
    return p;
}

std::string OpusHead(int channels, std::uint32_t preSkip) {
    std::string p = "OpusHead";
    p += static_cast<char>(1);
    p += static_cast<char>(channels);
    PutU16(p, preSkip);
    // This rate has no part in the length: the Opus test expects one second from 48000 counted
    // frames, which 44100 would not give.
    PutU32(p, 44100);
    PutU16(p, 0);
    p += '\0';
    return p;
}

// A WAV header with a chosen format tag and a data chunk of `dataBytes`
// claimed, `present` of which follow.
std::string Wav(std::uint32_t tag, int channels, std::uint32_t rate, int bits,
                std::uint32_t dataBytes, std::uint32_t present) {
    std::string w = "RIFF";
    // The RIFF size counts what follows its own field: 4 bytes for "WAVE", 24 for the format chunk
    // and 8 for the data chunk's header, then the data. It uses the claimed size, not the bytes
    // present.
    PutU32(w, 36 + dataBytes);
    w += "WAVEfmt ";
    PutU32(w, 16);
    PutU16(w, tag);
    PutU16(w, static_cast<std::uint32_t>(channels));
    PutU32(w, rate);
    // Bytes per second, the rate times the frame size: 16-bit stereo at 22050 gives 22050 * 4 =
    // 88200.
    PutU32(w, rate * static_cast<std::uint32_t>(channels * bits / 8));
    // Bytes per frame. The division is in whole numbers, so 4-bit mono gives 0.
    PutU16(w, static_cast<std::uint32_t>(channels * bits / 8));
    PutU16(w, static_cast<std::uint32_t>(bits));
    w += "data";
    PutU32(w, dataBytes);
    w += std::string(present, '\0');
    return w;
}

TEST(AudioFileInfoTest, WavLengthComesFromTheDataChunkAndTheFrameSize) {
    struct Case {
        const char* name;
        std::string bytes;
        int channels;
        int frequency;
        std::int64_t frames;
    };
    // Offset 36 is the end of the format chunk (12 bytes of RIFF header plus 24), so the extra
    // chunk lands just before "data". The data itself stays at 1600 bytes, or 800 frames of 2
    // bytes.
    std::string withList = Wav(1, 1, 8000, 16, 1600, 1600);
    // An odd-sized chunk before the data, padded to an even size.
    withList.insert(36, std::string("LIST\x03\0\0\0abc\0", 12));
    // The expected frames are the bytes present divided by the frame size. Stereo gives 88200 / 4
    // = 22050; the cut-short file claims 16000 bytes but holds 8000, so it gives 8000 / 2 = 4000.
    const Case cases[] = {
        {"16-bit mono", Wav(1, 1, 44100, 16, 88200, 88200), 1, 44100, 44100},
        {"16-bit stereo", Wav(1, 2, 22050, 16, 88200, 88200), 2, 22050, 22050},
        {"float", Wav(3, 1, 48000, 32, 96000, 96000), 1, 48000, 24000},
        {"cut short", Wav(1, 1, 8000, 16, 16000, 8000), 1, 8000, 4000},
        {"other chunks first", withList, 1, 8000, 800},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto info = AudioFileInfo::Read(c.bytes, error);
        // Fatal on purpose of the lines below, which dereference the result.
        ASSERT_TRUE(info.has_value()) << error;
        EXPECT_EQ(info->encoding, AudioFileInfo::Encoding::Wav);
        EXPECT_EQ(info->channels, c.channels);
        EXPECT_EQ(info->frequency, c.frequency);
        EXPECT_EQ(info->frames, c.frames);
    }
}

TEST(AudioFileInfoTest, OggLengthComesFromTheLastPagesPosition) {
    // Serial 7 is the stream under test. Its last page stands at 44100, and 44100 / 22050 is 2
    // seconds. The all-ones position means that no packet ends on that page, and the page of
    // serial 99 belongs to another stream, so neither may set the length.
    std::string vorbis =
        OggPage(0, 7, 0, VorbisHead(2, 22050)) + OggPage(0, 7, 1, std::string(300, 'x')) +
        OggPage(~std::uint64_t{0}, 7, 2, "no position on this page") +
        OggPage(9, 99, 0, "another stream's page") + OggPage(44100, 7, 3, std::string(40, 'y'));
    std::string error;
    auto info = AudioFileInfo::Read(vorbis, error);
    ASSERT_TRUE(info.has_value()) << error;
    EXPECT_EQ(info->encoding, AudioFileInfo::Encoding::OggVorbis);
    EXPECT_EQ(info->channels, 2);
    EXPECT_DOUBLE_EQ(info->GetLength(), 2.0);

    // Opus counts at 48 kHz and leaves out its pre-skip.
    std::string opus = OggPage(0, 1, 0, OpusHead(1, 312)) + OggPage(48312, 1, 1, "z");
    // 48312 - 312 leaves 48000 frames, one second at 48 kHz.
    info = AudioFileInfo::Read(opus, error);
    ASSERT_TRUE(info.has_value()) << error;
    EXPECT_EQ(info->encoding, AudioFileInfo::Encoding::OggOpus);
    EXPECT_DOUBLE_EQ(info->GetLength(), 1.0);
}

TEST(AudioFileInfoTest, DamagedOrUnknownFilesSayWhy) {
    // The frame size of this header comes out as 0, yet the expected message names the format, so
    // the format has to be checked before the sizes.
    std::string adpcm = Wav(2, 1, 8000, 4, 100, 100);
    std::string dataFirst = "RIFF" + std::string(4, '\0') + "WAVE" + "data" + std::string(4, '\0');
    // Cuts the header right before "data", leaving a complete format chunk and nothing after it.
    std::string noData = Wav(1, 1, 8000, 16, 0, 0).substr(0, 36);
    std::string noRate = Wav(1, 1, 0, 16, 10, 10);
    struct Case {
        std::string bytes;
        const char* message;
    };
    // The RIFF literal holds zero bytes, so it needs its explicit length; without it the string
    // would end after "RIFF" and test something else.
    const Case cases[] = {
        {"", "not a WAV or Ogg sound"},
        {"ID3\x03 an mp3", "not a WAV or Ogg sound"},
        {std::string("RIFF\0\0\0\0AVI ", 12), "not a RIFF WAVE file"},
        {adpcm, "WAV sample format 2 is not supported"},
        {dataFirst, "WAV data before its format chunk"},
        {noData, "WAV file without a data chunk"},
        {noRate, "no channels, rate or sample size"},
        {OggPage(0, 1, 0, "\x80theora header"), "neither Vorbis nor Opus"},
        {OggPage(0, 1, 0, VorbisHead(0, 44100)), "Ogg header with no channels or rate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        std::string error;
        EXPECT_FALSE(AudioFileInfo::Read(c.bytes, error).has_value());
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(AudioClipTest, TheGameSoundsLoadWithTheirLengths) {
    struct Case {
        const char* name;
        double seconds;
    };
    const Case cases[] = {
        {"click", 0.06}, {"rodada", 0.5}, {"fim_quiz", 1.2}, {"10vitorias", 1.45}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // VORN_SOURCE_DIR has to be a string set by the build, so that the sounds are found
        // whatever the working directory is.
        auto clip = AudioClip::LoadFromFile(std::string(VORN_SOURCE_DIR) + "/assets/sounds/" +
                                            c.name + ".wav");
        // The name is the file name without folder or extension.
        EXPECT_EQ(clip->GetName(), c.name);
        EXPECT_EQ(clip->GetChannels(), 1);
        EXPECT_EQ(clip->GetFrequency(), 44100);
        // 0.002 seconds is about 88 frames at 44100, room for lengths that are not round.
        EXPECT_NEAR(clip->GetLength(), c.seconds, 0.002);
    }
}

TEST(AudioClipTest, SamplesBecomeAWavClipAndBadFilesThrowWithTheirName) {
    // Samples are counted over both channels: 1600 / 2 = 800 frames, and 800 / 8000 = 0.1 seconds.
    auto clip = AudioClip::FromSamples("stereo", 8000, 2, std::vector<std::int16_t>(1600, 5));
    EXPECT_EQ(clip->GetFrameCount(), 800);
    EXPECT_DOUBLE_EQ(clip->GetLength(), 0.1);
    // A clip with no samples at all is still valid, and it gets an id of its own.
    EXPECT_NE(clip->GetId(), AudioClip::FromSamples("b", 8000, 1, {})->GetId());

    try {
        AudioClip::LoadFromFile("/nonexistent/vorn/boom.wav");
        ADD_FAILURE() << "no error";
    } catch (const AudioClipError& e) {
        EXPECT_NE(
            std::string(e.what()).find("/nonexistent/vorn/boom.wav: cannot read the sound file"),
            std::string::npos)
            << e.what();
    }
    try {
        // The message starts with the third argument, the source, and not with the clip's name.
        AudioClip::FromMemory("junk", "not a sound", "junk.wav");
        ADD_FAILURE() << "no error";
    } catch (const AudioClipError& e) {
        EXPECT_STREQ(e.what(), "junk.wav: not a WAV or Ogg sound");
    }
    EXPECT_THROW(AudioClip::FromSamples("x", 0, 1, {}), AudioClipError);
}

}  // namespace
