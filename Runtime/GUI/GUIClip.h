#pragma once

#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Utilities/dynamic_array.h"

class GUIEvent;

// One nesting level of the GUI: a rectangle on the screen in absolute GUI
// pixels (origin top left, y down), where its contents are scrolled to, and
// the point its drawing is placed from.
struct GUIClipRecord
{
    Rectf rect;
    // Of the contents, relative to rect's origin.
    Vector2f scrollOffset;
    // This clip's scroll offset plus its parent's global one.
    Vector2f globalScrollOffset;
    Vector2f renderOffset;
};

// The stack of GUI clips of one GUI pass, with the GUI matrix. Every change
// of the top clip re-expresses the event's mouse position in the top clip's
// content coordinates and, for a repaint, points the graphics device's
// viewport, projection and clip mask at the clip. Unbalanced pushes and pops
// are logged and never break the stack.
class GUIClipState
{
public:
    // Starts a pass with only the root clip, whose contents are the screen
    // scrolled by the absolute GUI scroll, and the identity matrix.
    void Begin(GUIEvent& event, int type);
    // A child of the top clip, cut to it; the cut part's scroll goes into the
    // child's offset so its contents stay in place. With reset the child's
    // drawing is placed from its own contents rather than its parent's.
    void Push(GUIEvent& event, int type, const Rectf& screenRect, Vector2f scrollOffset, Vector2f renderOffset,
              bool resetOffset);
    // The root stays.
    void Pop(GUIEvent& event, int type);
    // Removes one clip; ignored and used events may end at any depth.
    void End(int type);
    // Script code left the pass by an exception: nothing is checked.
    void EndThroughException() { m_Stack.clear(); }
    void Reapply(GUIEvent& event, int type);
    // A matrix without an inverse is logged and changes nothing.
    void SetMatrix(GUIEvent& event, int type, const Matrix4x4f& matrix);
    const Matrix4x4f& GetMatrix() const { return m_Matrix; }

    // Between absolute and top-clip content coordinates; zeros on an empty
    // stack. Rectangles move with the scroll only; the matrix is not applied.
    Vector2f ClipPoint(Vector2f absolute) const;
    Vector2f UnclipPoint(Vector2f content) const;
    Rectf ClipRect(const Rectf& absolute) const;
    Rectf UnclipRect(const Rectf& content) const;

    // The zero rectangle on an empty stack.
    Rectf GetTopRect() const;
    const Rectf& GetVisibleRect() const { return m_VisibleRect; }
    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    Vector2f GetAbsoluteMousePosition() const { return m_AbsoluteMousePosition; }
    void SetAbsoluteMousePosition(Vector2f position) { m_AbsoluteMousePosition = position; }
    // Used from the next Begin on.
    void SetAbsoluteGUIScroll(Vector2f scroll) { m_AbsoluteGUIScroll = scroll; }
    std::size_t GetClipCount() const { return m_Stack.size(); }

private:
    void Apply(GUIEvent& event, int type);
    void SetUpDeviceForRepaint(const GUIClipRecord& top) const;

    dynamic_array<GUIClipRecord> m_Stack;
    Matrix4x4f m_Matrix = Matrix4x4f::identity;
    Matrix4x4f m_InverseMatrix = Matrix4x4f::identity;
    // Points then map without the matrix, as they nearly always do.
    bool m_MatrixIsIdentity = true;
    Vector2f m_AbsoluteMousePosition;
    Vector2f m_LastAbsoluteMousePosition;
    Vector2f m_AbsoluteGUIScroll;
    Rectf m_VisibleRect;
    bool m_Enabled = false;
};

// A byte the scripting side reads the process state's enabled flag from
// without a call: kept equal to it (false without a state) until replaced.
// Null for none.
void SetGUIClipEnabledCopy(bool* copy);

// The one state of the process; null outside the engine's life.
GUIClipState* GetGUIClipStatePtr();
GUIClipState& GetGUIClipState();
void InitGUIClip();
void CleanupGUIClip();
