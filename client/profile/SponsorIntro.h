#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/data/JSON.h"
#include "client/ui/ScreenUI.h"
#include "engine/assets/Sprite.h"
#include "engine/scene/WeakRef.h"

namespace engine {
class Text;
}

namespace vorn {

// A sponsor's guide character talking to the user the first time they play
// one of the sponsor's quizzes or journeys (root-level, partial screen
// "SponsorIntro"): the sponsor record's pages ("infos": {text, img}) one by
// one in a speech balloon, a tap anywhere turning the page. Shown once per
// sponsor "pin" on this device (preference "viewIntroSponsor_" + pin).
//
// The clips "ShowSponsorIntro", "NextSponsorIntro" and "HideSponsorIntro"
// come from the scene; without them the intro still pages and closes.
class SponsorIntro : public ScreenUI {
    VORN_COMPONENT(SponsorIntro, ScreenUI)

  public:
    static constexpr const char* VIEW_PREFIX = "viewIntroSponsor_";
    // Added to the text's height for the balloon's padding.
    static constexpr float TEXT_MARGIN = 100.f;
    // Seconds into "NextSponsorIntro" at which the next page's content shows.
    static constexpr double NEXT_PAGE_DELAY = 0.2;

    using SpritePtr = std::shared_ptr<const engine::Sprite>;

    SponsorIntro() = default;
    ~SponsorIntro() override;

    // ---- State
    static const engine::WeakRef<SponsorIntro>& instance();
    // The record shown; null when none.
    static const JSON& sponsor();
    static int currentInfo();
    static bool canClickNext();
    // The guide pictures by name, from the scene's list.
    static const std::map<std::string, SpritePtr, std::less<>>& spritesBoneco();

    using ScreenUI::CloseScreen;
    using ScreenUI::OpenScreen;

    void EnableUI() override;
    void BackMethod() override;

    // Called by quiz play and the journey map when what starts belongs to a
    // sponsor: shows the pages unless there are none or this device has
    // shown them before.
    static void ShowSponsorIntro(const JSON& sponsor);
    static void CloseSponsorIntro();

    // One page: the balloon's text, its height and the guide's picture. A
    // failure is logged and closes the intro.
    void ShowInfo(const JSON& info);
    // The preferred height of `str` laid out in the width of `text`, plus
    // `margin`; also written to the text's height.
    static float GetTextHeight(engine::Text* text, const std::string& str, float margin);

    // Field "guidePictures": the guide sprites, known by their picture names.
    void LoadFields(const engine::SceneFields& fields);

    static void RegisterTypes();
    static void Reset();

  protected:
    // Turns the page on a tap anywhere once taps are accepted.
    void Update() override;

  private:
    void NextPage();
    std::vector<SpritePtr> guidePictures_;
};

}  // namespace vorn
