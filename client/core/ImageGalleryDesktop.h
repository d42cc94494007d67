#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/core/ImageGallery.h"

namespace vorn {

// The desktop's gallery: a file chooser for one PNG or JPEG picture, then
// the picture decoded, turned upright (a JPEG's EXIF orientation 6 reads
// "RIGHT", 8 "LEFT"), cut and scaled to w x h and encoded as JPEG.
//
// The chooser is the system's when there is one (zenity, else kdialog,
// each started without a shell and polled by the frame loop), else the
// app's own dialog where the user types a path (SetTypedPathChooser).
class ImageGalleryDesktop final : public ImageGallery {
  public:
    static constexpr int JPEG_QUALITY = 90;  // the engine's default
    // Larger files are refused before they are read.
    static constexpr std::size_t MAX_FILE_BYTES = 64u << 20;
    static constexpr const char* CHOOSER_TITLE = "Escolha uma imagem";

    struct Choice {
        enum class Kind { PICKED, CANCELLED, FAILED };
        Kind kind = Kind::CANCELLED;
        std::string path;
        std::string error;
    };
    using ChoiceCallback = std::function<void(const Choice& choice)>;
    // Asks the user for one file; answers once, on the main thread.
    using Chooser = std::function<void(ChoiceCallback answer)>;

    // An empty chooser: SystemChooser().
    explicit ImageGalleryDesktop(Chooser chooser = {});

    void OpenImage(int w, int h, Callback cbip) override;

    // The chooser's answers.
    void OnImageSelect(const std::string& imgPath, const std::string& imgOrientation);
    void OnImageLoad();
    void OnImageError(const std::string& errorMsg);
    void OnImageCancel();

    // "LEFT", "RIGHT" or "" from a JPEG's EXIF orientation.
    static std::string OrientationOf(const std::string& bytes);

    // zenity, kdialog or the typed path, whichever is there.
    static Chooser SystemChooser();
    // The app's dialog for a typed path (set at start-up).
    static void SetTypedPathChooser(Chooser chooser);
    // Runs one chooser program: exit 0 and a path on its output is a pick,
    // exit 1 a cancellation, anything else a failure.
    static void RunChooserProgram(std::vector<std::string> argv, ChoiceCallback answer);

  private:
    Chooser chooser_;
    int getImgWidth_ = 0;
    int getImgHeight_ = 0;
    Callback callbackImagePicker_;
    unsigned generation_ = 0;  // the answer of an older request is ignored
    // A chooser still open when this gallery goes answers nobody.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace vorn
