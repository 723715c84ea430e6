#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

// The scene's boost manager. Its shared state comes first: the registries of stacked
// bills and tired clients, the movement multiplier, the add-money popup and the
// no-video notice. The boost offers and grants build on it.
class PropManager : public engine::Component {
public:
    // The latest manager to wake.
    static PropManager* instance();

    // --- Shared state ---
    engine::Ref<engine::SceneObject> Tips;  // shown when no rewarded video is available
    float tipsTime = 0.0f;                  // how long the notice stays up
    // Both registries allow repeats and may keep entries whose object is gone; every walk
    // over them skips those.
    std::vector<engine::Ref<engine::SceneObject>> moneyList;  // bills stacked at equipment
    std::vector<engine::Ref<engine::SceneObject>> npcList;    // clients grown tired
    engine::Ref<engine::SceneObject> AddMoneyPup;             // the add-money popup
    float speed = 1.0f;                                       // the avatar's movement multiplier

    void AddMoney(engine::SceneObject* obj);
    void RemoveMoney(engine::SceneObject* obj);
    void AddNpc(engine::SceneObject* obj);
    void RemoveNpc(engine::SceneObject* obj);
    void ShowTips();

    // --- Boost offers and grants: the offer timers, the offer panel and the rewards ---
    // The props by index: 0 collects all money, 1 clears the field, 2 moves faster.
    std::array<std::string, 3> tips{"一键收取", "一键清场", "加速移动"};
    engine::Ref<engine::Image> img;              // the offer panel's icon
    std::vector<std::string> sprites;            // the props' pictures, by index
    engine::Ref<engine::SceneObject> ui;         // the offer panel
    engine::Ref<engine::Text> tipsText;          // the offer panel's label
    engine::Ref<engine::SceneObject> SpeetProp;  // shown while the speed boost runs
    engine::Ref<engine::Image> SpeetPropImg;     // its fill, falling from 1 to 0
    int id = 0;                                  // the prop on offer
    float timer = 0.0f;       // closed-panel time since the last offer, once a gym room exists
    bool isShow = false;      // an offer panel is open
    float speetTimer = 0.0f;  // speed boost time left
    float showInters = 0.0f;  // time since the last interstitial request

    // Offers prop id in the panel.
    void Show(int id);
    // The panel's accept button: the prop is granted once a rewarded video is watched.
    void Yes();
    // The panel's decline button: closes it at once; the service's special video, when
    // it plays one, still grants the prop.
    void No();
    // The add-money popup's button: 500 for a watched video.
    void AddMoney();
    // Collect all: every stacked bill not yet credited is credited, and all of them go.
    void GetMoney();
    // Clear the field: every tired client is punched.
    void GetNpc();

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Show();
    void AddSpeet();
    void Grant(int prop);
    void CountInterstitial();
    void CountOffer();
    void CountDownSpeet();
    // The last step of each frame, after the offers.
    void CountDownTips();
};
