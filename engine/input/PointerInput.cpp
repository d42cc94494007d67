/*
 * Turns the presses, moves and releases of the mouse and fingers into handler calls on scene
 * objects. Each of the three stores the position, casts a ray, sends exits and enters for what
 * changed under the pointer, and then runs its own press, drag or release steps. What must last
 * from press to release sits in the pointer's PointerEventData, held with the primary pointer and
 * the click series in one static State. Handlers may destroy objects or press again, so targets
 * are weak references that are read afresh after calls. A finger exists from its press to its
 * release; the mouse stays.
 */
#include "engine/input/PointerInput.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "engine/input/EventDispatch.h"
#include "engine/input/Input.h"
#include "engine/input/PointerEventData.h"
#include "engine/input/PointerHandlers.h"
#include "engine/input/Raycaster.h"
#include "engine/input/TextEntry.h"
#include "engine/loop/Clock.h"
#include "engine/loop/Loop.h"
#include "engine/platform/Config.h"
#include "engine/scene/World.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {

struct Pointer {
    explicit Pointer(int id) : data(id) {}
    PointerEventData data;
    bool down = false;
    float dragThreshold = PointerInput::kDefaultDragThreshold;
    // Lets RefreshIdlePointers skip a pointer whose own event already cast a ray this frame.
    std::int64_t lastEventFrame = -1;
};

// The previous press of a pointer id, kept while fingers come and go, for
// click counts.
struct ClickSeries {
    // Weak, so a destroyed handler reads null and its series cannot go on.
    WeakRef<GameObject> handler;
    double time = 0.0;
    int count = 0;
};

struct State {
    // Held by pointer so that the event data keeps its address.
    std::map<int, std::unique_ptr<Pointer>> pointers;
    std::map<int, ClickSeries> clicks;
    int primaryId = Input::kMousePointerId;
    // A copy of the primary pointer's last position, still readable after a lifted finger's
    // Pointer is erased.
    Vector2 primaryPosition;
    // Frame numbers instead of flags: the "this frame" queries compare them with the current
    // frame, so nothing has to be cleared when a frame ends. -1 stands for not yet.
    std::int64_t pressedFrame = -1;
    std::int64_t releasedFrame = -1;
    std::int64_t refreshedFrame = -1;
};

State& S() {
    static State state;
    return state;
}

std::int64_t Frame() {
    return Loop::GetClock().GetFrameCount();
}

Pointer* Find(int id) {
    auto it = S().pointers.find(id);
    return it == S().pointers.end() ? nullptr : it->second.get();
}

Pointer& Obtain(int id) {
    auto& slot = S().pointers[id];
    if (!slot) slot = std::make_unique<Pointer>(id);
    return *slot;
}

void MovePointer(Pointer& p, Vector2 position) {
    // The delta needs the old position, so it is taken before the new one is stored.
    p.data.delta = position - p.data.position;
    p.data.position = position;
    p.lastEventFrame = Frame();
    if (p.data.pointerId == S().primaryId) S().primaryPosition = position;
}

// The object being dragged is looked through, so that the target under it
// takes enter, exit and drop.
RaycastHit Cast(const Pointer& p) {
    const GameObject* dragged = p.data.dragging ? p.data.pointerDrag.Get() : nullptr;
    return Raycaster::Raycast(p.data.position, dragged);
}

bool Contains(const std::vector<GameObject*>& chain, const GameObject* o) {
    return std::find(chain.begin(), chain.end(), o) != chain.end();
}

// Exits what the pointer left and enters what it is now over: the hit and
// its ancestors. What stays under the pointer hears nothing.
void Hover(Pointer& p, GameObject* hit) {
    PointerEventData& data = p.data;
    // Example: the hit goes from A to B, both children of Panel. The old chain is A, Panel and the
    // new one B, Panel, so A gets an exit, B an enter and Panel nothing. A null hit gives an empty
    // chain, which exits everything.
    std::vector<GameObject*> chain;
    for (GameObject* o = hit; o; o = o->GetParent()) chain.push_back(o);

    std::vector<GameObject*> before;
    for (const auto& ref : data.hovered) {
        if (GameObject* o = ref.Get()) before.push_back(o);
    }
    // Stored before any handler runs, so exit and enter handlers already see the new target.
    data.pointerEnter = hit;
    data.hovered.assign(chain.begin(), chain.end());

    // Weak again, because one handler may destroy an object whose turn is still to come. Both
    // lists run from the hit outwards to its ancestors.
    std::vector<WeakRef<GameObject>> exits, enters;
    for (GameObject* o : before) {
        if (!Contains(chain, o)) exits.emplace_back(o);
    }
    for (GameObject* o : chain) {
        if (!Contains(before, o)) enters.emplace_back(o);
    }
    for (const auto& ref : exits) {
        EventDispatch::Execute<IPointerExitHandler>(
            ref.Get(), "OnPointerExit", [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
    }
    for (const auto& ref : enters) {
        EventDispatch::Execute<IPointerEnterHandler>(
            ref.Get(), "OnPointerEnter", [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
    }
}

void CastAndHover(Pointer& p) {
    RaycastHit hit = Cast(p);
    p.data.hitGraphic = hit.graphic;
    Hover(p, hit.gameObject);
}

void Drag(Pointer& p) {
    PointerEventData& data = p.data;
    if (!data.pointerDrag.IsAlive()) return;
    if (!data.dragging) {
        // Distance is measured straight from the press, not along the path. With a threshold of
        // 10, a move by (6, 7) is about 9.2 and waits, while (6, 8) is exactly 10 and begins the
        // drag.
        const float moved = (data.position - data.pressPosition).Magnitude();
        if (data.useDragThreshold && moved < p.dragThreshold) return;
        data.dragging = true;
        // Cleared before OnBeginDrag, so dragging back onto the pressed object does not bring its
        // click back.
        data.eligibleForClick = false;
        EventDispatch::Execute<IBeginDragHandler>(
            data.pointerDrag.Get(), "OnBeginDrag",
            [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
        // From now on the dragged object is looked through.
        CastAndHover(p);
    }
    EventDispatch::Execute<IDragHandler>(data.pointerDrag.Get(), "OnDrag",
                                         [&](IDragHandler& h) { h.OnDrag(data); });
}

}  // namespace

// ---- Events

void PointerInput::Press(int pointerId, Vector2 position) {
    if (Pointer* held = Find(pointerId); held && held->down) {
        // The release was lost (outside the window): end that press first.
        Release(pointerId, held->data.position, true);
    }
    World::DispatchScope scope;
    // Counted before this pointer is marked down, or it would count itself and no press would be
    // the first.
    const bool first = GetDownCount() == 0;
    Pointer& p = Obtain(pointerId);
    p.down = true;
    // The first pointer down becomes the primary one, and later fingers do not take that over.
    // This comes before MovePointer, which updates the primary position by id.
    if (first) {
        S().primaryId = pointerId;
        S().pressedFrame = Frame();
    }
    MovePointer(p, position);
    CastAndHover(p);

    PointerEventData& data = p.data;
    // The jump from the last known position to the press is no movement, so down handlers see a
    // zero delta.
    data.delta = {};
    data.pressPosition = position;
    data.eligibleForClick = true;
    data.useDragThreshold = true;
    data.dragging = false;
    data.rawPointerPress = data.pointerEnter;
    // Kept for the whole press, so a changed setting applies from the next one. Negative settings
    // count as 0, which lets the first move begin the drag.
    p.dragThreshold = static_cast<float>(
        std::max(0, Config::GetInt("input.dragThreshold", kDefaultDragThreshold)));

    // Focus moves first: the field that loses it may end its edit before
    // anything else hears of the press.
    TextEntry::Press(data.pointerEnter.Get(), position);

    // Read through the weak reference only now, since the focus change above may have destroyed
    // the object.
    GameObject* hit = data.pointerEnter.Get();
    GameObject* downHandler = EventDispatch::FindHandler<IPointerDownHandler>(hit);
    GameObject* clickHandler = EventDispatch::FindHandler<IPointerClickHandler>(hit);
    const double now = Loop::GetClock().GetUnscaledTime();
    ClickSeries& series = S().clicks[pointerId];
    // Each press is compared with the one before it, not with the first of the series. Presses of
    // one handler at 1.0, 1.2 and 1.4 s count 1, 2, 3; another at 1.8 s comes 0.4 s later and
    // starts again at 1. A press with no click handler also counts 1.
    const bool again =
        clickHandler && series.handler.Get() == clickHandler && now - series.time < kClickInterval;
    series = {clickHandler, now, again ? series.count + 1 : 1};
    data.clickCount = series.count;
    data.clickTime = now;
    data.pointerClick = clickHandler;
    // Without a down handler the click handler stands in, so it can still receive the up.
    data.pointerPress = downHandler ? downHandler : clickHandler;
    data.pointerDrag =
        EventDispatch::FindHandler<IBeginDragHandler, IDragHandler, IEndDragHandler>(hit);

    EventDispatch::Execute<IPointerDownHandler>(
        downHandler, "OnPointerDown", [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
}

void PointerInput::Move(int pointerId, Vector2 position) {
    Pointer* found = Find(pointerId);
    if (!found && pointerId != Input::kMousePointerId) return;  // a finger not touching
    World::DispatchScope scope;
    Pointer& p = found ? *found : Obtain(pointerId);
    // With nothing held, a mouse move makes the mouse primary again after touches.
    if (GetDownCount() == 0 && pointerId == Input::kMousePointerId) S().primaryId = pointerId;
    MovePointer(p, position);
    CastAndHover(p);
    if (p.down) Drag(p);
}

// Ignored unless the pointer is down, so a second release of the same press does nothing. The new
// position is stored and cast but begins no drag; only Move does that.
void PointerInput::Release(int pointerId, Vector2 position, bool cancelled) {
    Pointer* found = Find(pointerId);
    if (!found || !found->down) return;
    World::DispatchScope scope;
    Pointer& p = *found;
    PointerEventData& data = p.data;
    MovePointer(p, position);
    CastAndHover(p);
    // Cleared before the up is sent, so IsDown and GetDownCount already leave this pointer out
    // when handlers ask.
    p.down = false;
    if (pointerId == S().primaryId) S().releasedFrame = Frame();

    EventDispatch::Execute<IPointerUpHandler>(data.pointerPress.Get(), "OnPointerUp",
                                              [&](IPointerUpHandler& h) { h.OnPointerUp(data); });

    // Read after the up handlers, which may have destroyed the object; it is then null and there
    // is no click or drop on it.
    GameObject* hit = data.pointerEnter.Get();
    GameObject* clickHandler = EventDispatch::FindHandler<IPointerClickHandler>(hit);
    if (!cancelled && data.eligibleForClick && clickHandler &&
        clickHandler == data.pointerClick.Get()) {
        EventDispatch::Execute<IPointerClickHandler>(
            clickHandler, "OnPointerClick",
            [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    } else if (!cancelled && data.dragging) {
        // The target hears of the drop before the dragged object of its end.
        EventDispatch::Execute<IDropHandler>(EventDispatch::FindHandler<IDropHandler>(hit),
                                             "OnDrop", [&](IDropHandler& h) { h.OnDrop(data); });
    }
    // The press fields are emptied before OnEndDrag, while dragging and pointerDrag stay set until
    // that call returns.
    data.eligibleForClick = false;
    data.pointerPress.Reset();
    data.rawPointerPress.Reset();
    data.pointerClick.Reset();
    if (data.dragging) {
        EventDispatch::Execute<IEndDragHandler>(data.pointerDrag.Get(), "OnEndDrag",
                                                [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    }
    // Must come before the cast below, which would otherwise still look through the dragged
    // object.
    data.dragging = false;
    data.pointerDrag.Reset();

    if (pointerId == Input::kMousePointerId) {
        // The mouse goes on hovering; what is under it may have changed.
        CastAndHover(p);
        return;
    }
    // A finger that leaves the glass is over nothing.
    data.hitGraphic.Reset();
    // Sends the exits for whatever the finger was still over, while its event data still exists.
    Hover(p, nullptr);
    // Only if nothing pressed it again meanwhile.
    if (Pointer* still = Find(pointerId); still && !still->down) S().pointers.erase(pointerId);
}

void PointerInput::RefreshIdlePointers() {
    const std::int64_t frame = Frame();
    // A second call in the same frame does nothing.
    if (S().refreshedFrame == frame) return;
    S().refreshedFrame = frame;
    // Ids are collected first because enter and exit handlers may add or remove pointers, which
    // would upset a loop over the map. For the same reason each id is looked up again before use.
    std::vector<int> idle;
    for (const auto& [id, p] : S().pointers) {
        if (p->lastEventFrame != frame) idle.push_back(id);
    }
    World::DispatchScope scope;
    for (int id : idle) {
        if (Pointer* p = Find(id)) CastAndHover(*p);
    }
}

// ---- Queries

int PointerInput::GetPrimaryId() {
    return S().primaryId;
}

Vector2 PointerInput::GetPrimaryPosition() {
    return S().primaryPosition;
}

bool PointerInput::IsPrimaryHeld() {
    return IsDown(S().primaryId);
}

bool PointerInput::WasPrimaryPressedThisFrame() {
    return S().pressedFrame == Frame();
}

bool PointerInput::WasPrimaryReleasedThisFrame() {
    return S().releasedFrame == Frame();
}

bool PointerInput::IsDown(int pointerId) {
    const Pointer* p = Find(pointerId);
    return p && p->down;
}

Vector2 PointerInput::GetPosition(int pointerId) {
    // A lifted finger has no Pointer left, but the primary one still answers with its last
    // position. Other unknown ids give the zero vector.
    if (const Pointer* p = Find(pointerId)) return p->data.position;
    return pointerId == S().primaryId ? S().primaryPosition : Vector2{};
}

int PointerInput::GetDownCount() {
    int count = 0;
    for (const auto& [id, p] : S().pointers) count += p->down ? 1 : 0;
    return count;
}

// The result is valid until the finger's release has finished or Reset is called.
PointerEventData* PointerInput::GetEventData(int pointerId) {
    Pointer* p = Find(pointerId);
    return p ? &p->data : nullptr;
}

// Drops pointers, click series and primary state at once; no up, exit or end-drag is sent.
void PointerInput::Reset() {
    S() = State{};
}

}  // namespace engine
