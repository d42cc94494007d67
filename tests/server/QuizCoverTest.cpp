/*
 * Checks which picture files exist after a quiz save succeeds, fails or is refused, using
 * QuizCover directly on a temporary folder. The constructor takes the draft and the row's present
 * address, and writes a new picture or throws. Abandon then stands for a failed save and Keep for
 * a finished one.
 */
#include "server/quiz/QuizCover.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "ServerFixture.h"
#include "server/api/ApiError.h"
#include "server/quiz/QuizImages.h"

namespace server {
namespace {

using server_test::TempFolder;

// The cover of a save, against a content folder that holds the row's
// present picture.
class QuizCoverTest : public ::testing::Test {
  protected:
    // The leading slash must go: joining a path with an absolute one drops the folder. An empty
    // address makes substr(1) throw.
    bool Exists(const std::string& address) const {
        return std::filesystem::exists(folder.Path() / address.substr(1));
    }
    static QuizDraft Draft(QuizDraft::Image image, const std::string& address = "") {
        QuizDraft draft;
        draft.image = image;
        draft.imageAddress = address;
        draft.jpeg = "\xFF\xD8\xFF picture";
        return draft;
    }

    // Must stay above `present`, whose initialiser writes into this folder; members are built in
    // declaration order.
    TempFolder folder;
    const std::string present = QuizImages(folder.Path()).Save("present");
};

TEST_F(QuizCoverTest, ANewPictureIsWrittenAtOnceAndGoesWhenTheSaveFails) {
    QuizCover cover(folder.Path(), Draft(QuizDraft::Image::New), present);
    ASSERT_TRUE(cover.Address().starts_with("/quizzes/")) << cover.Address();
    EXPECT_NE(cover.Address(), present);
    EXPECT_TRUE(Exists(cover.Address()));
    cover.Abandon();
    EXPECT_FALSE(Exists(cover.Address()));
    // The row was not changed, so it still points to this file.
    EXPECT_TRUE(Exists(present));
}

TEST_F(QuizCoverTest, KeepingRemovesOnlyAPictureNoLongerUsed) {
    struct Case {
        const char* what;
        QuizDraft::Image image;
        bool presentStays;
    };
    const Case cases[] = {
        {"a new picture", QuizDraft::Image::New, false},
        {"the present one sent back", QuizDraft::Image::Same, true},
        {"no picture", QuizDraft::Image::None, false},
    };
    for (const Case& c : cases) {
        // A fresh file for each case, since Keep removes it in two of the three.
        const std::string row = QuizImages(folder.Path()).Save("row");
        QuizCover cover(folder.Path(), Draft(c.image, row), row);
        cover.Keep();
        EXPECT_EQ(Exists(row), c.presentStays) << c.what;
        // No picture means an empty address, which Exists cannot take.
        if (c.image == QuizDraft::Image::None) {
            EXPECT_EQ(cover.Address(), "") << c.what;
        } else {
            EXPECT_TRUE(Exists(cover.Address())) << c.what;
        }
    }
}

TEST_F(QuizCoverTest, AnAddressSentBackMustBeTheRowsOwn) {
    struct Case {
        const char* what;
        std::optional<std::string> rowImage;
        std::string sent;
    };
    // Each address sent names a file that exists, so only the mismatch with the row can refuse it.
    const Case cases[] = {
        {"another saved picture", "/quizzes/0123456789abcdef0123456789abcdef.jpg", present},
        {"a new row", std::nullopt, present},
        {"a row with none", "", present},
    };
    for (const Case& c : cases) {
        try {
            QuizCover cover(folder.Path(), Draft(QuizDraft::Image::Same, c.sent), c.rowImage);
            // Reached only when the constructor fails to throw.
            ADD_FAILURE() << c.what << ": taken as " << cover.Address();
        } catch (const ApiError& e) {
            EXPECT_EQ(e.Status(), 400) << c.what;
            EXPECT_EQ(e.Type(), "INVALIDQUIZ") << c.what;
            EXPECT_EQ(e.Message(), "Imagem inválida: escolha uma foto JPEG.") << c.what;
        }
    }
    EXPECT_TRUE(Exists(present));
}

}  // namespace
}  // namespace server
