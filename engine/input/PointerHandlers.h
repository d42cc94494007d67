#pragma once

namespace engine {

class PointerEventData;

// What a component implements to receive pointer events. The pointer input
// finds handlers with dynamic_cast among the components of an object that
// are active and enabled, and calls every such component of the one object
// an event goes to, in component order:
//
//   class ButtonUI : public BaseUI, public engine::IPointerDownHandler,
//                    public engine::IPointerUpHandler { ... };
//
// Who gets what (PointerInput):
// - down: the first object up the tree from the hit with a down handler;
// - up: the object that got the down, wherever the pointer is now;
// - click: on release over the same click handler that was under the press,
//   unless a drag began;
// - enter / exit: every object from the hit up to the first one that was
//   already (or is still) under the pointer;
// - begin drag, drag, end drag: the first object up the tree from the press
//   hit with a drag handler, once the pointer moved past the drag threshold;
// - drop: the first object up the tree from the hit under the release with a
//   drop handler, before the end of the drag.
class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};

class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

class IPointerEnterHandler {
  public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};

class IPointerExitHandler {
  public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};

class IBeginDragHandler {
  public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};

class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};

class IEndDragHandler {
  public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

class IDropHandler {
  public:
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData& eventData) = 0;
};

}  // namespace engine
