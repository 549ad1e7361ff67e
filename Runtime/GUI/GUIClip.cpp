/*
 * Keeps a stack of nested GUI clips and expresses the mouse event in the content coordinates of
 * the top one. Begin records the absolute mouse position and pushes a root clip; from then on
 * successful Push, Pop and SetMatrix calls go through Apply, which recomputes the event, the
 * enabled flag and the visible rectangle from that recorded position and, for a repaint, sets up
 * the graphics device. End takes a clip off without applying anything. One heap-allocated state
 * serves the process between InitGUIClip and CleanupGUIClip, and its enabled flag is mirrored into
 * a byte registered from outside.
 */
#include "Runtime/GUI/GUIClip.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Runtime/GUI/GUIClipMask.h"
#include "Runtime/GUI/GUIEvent.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Misc/ScreenManager.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Far enough out that no screen reaches the root clip's edges.
constexpr float kRootExtent = 10000.0f;
// Measured from the corner at -10000, so the root clip spans -10000 to 30000 on both axes.
constexpr float kRootSize = 40000.0f;
constexpr float kProjectionNear = -1.0f;
constexpr float kProjectionFar = 100.0f;
// The largest float below 1: v + 0.5 minus it truncates to the floor.
constexpr float kJustBelowOne = 0.99999994f;

GUIClipState* gClipState = nullptr;
bool* gEnabledCopy = nullptr;

void StoreEnabledCopy(bool enabled)
{
    if (gEnabledCopy != nullptr)
        *gEnabledCopy = enabled;
}

void LogClipError(const std::string& message)
{
    LogConsoleMessageString(message, 0, __FILE__, __LINE__, kLogError);
}

// The nearest integer, halves going up.
int RoundHalfUp(float value)
{
    const float shifted = value + 0.5f;
    // The cast truncates towards zero, which is the floor only for values that are not negative.
    // For -1.7 the shifted value is -1.2, which would become -1; taking almost one more away gives
    // about -2.2, and so -2.
    return static_cast<int>(shifted < 0.0f ? shifted - kJustBelowOne : shifted);
}

// The GUI matrix is nearly always affine: its points then need no division.
Vector2f Transform2D(const Matrix4x4f& m, Vector2f p)
{
    // The point lies at z = 0, so the matrix's third column drops out. An affine matrix has 0, 0,
    // 0, 1 as its bottom row, which makes w exactly 1 for a finite point.
    const float w = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 3);
    if (w == 1.0f)
        return Vector2f(m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 3),
                        m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 3));
    Vector3f q;
    m.MultiplyPointProjective(Vector3f(p.x, p.y, 0.0f), q);
    return Vector2f(q.x, q.y);
}

bool IsExactIdentity(const Matrix4x4f& m)
{
    // Compared without tolerance: a matrix that is only nearly the identity must still be applied
    // to points.
    for (int i = 0; i < 16; ++i)
        if (m[i] != Matrix4x4f::identity[i])
            return false;
    return true;
}

Vector2f RectPosition(const Rectf& rect)
{
    return Vector2f(rect.x, rect.y);
}

bool ContainsPoint(const Rectf& rect, Vector2f p)
{
    // The right and bottom edges are outside, so a point on the edge between two adjoining clips
    // belongs to one of them only, and a clip of zero size contains nothing.
    return p.x >= rect.x && p.x < rect.x + rect.width && p.y >= rect.y && p.y < rect.y + rect.height;
}

std::string UnbalancedMessage(const char* more, const char* fewer, int type)
{
    return std::string("GUI Error: You are ") + more + " more GUIClips than you are " + fewer +
           ". Make sure they are balanced (type:" + std::to_string(type) + ")";
}
} // namespace

void GUIClipState::Begin(GUIEvent& event, int type)
{
    // The event must still hold absolute coordinates here, because Apply overwrites them with
    // content coordinates. Later clips are computed from this stored pair and not from the
    // previous clip's result.
    m_AbsoluteMousePosition = event.mousePosition;
    m_LastAbsoluteMousePosition = event.mousePosition - event.delta;
    m_Stack.clear();
    m_Matrix = Matrix4x4f::identity;
    m_InverseMatrix = Matrix4x4f::identity;
    m_MatrixIsIdentity = true;
    GUIClipRecord root;
    root.rect = Rectf(-kRootExtent, -kRootExtent, kRootSize, kRootSize);
    // The extent cancels the root's corner at -10000, so without an absolute scroll the root's
    // content coordinates equal absolute ones, and a child pushed at x = 50 lands at 50.
    root.scrollOffset = m_AbsoluteGUIScroll + Vector2f(kRootExtent, kRootExtent);
    root.globalScrollOffset = m_AbsoluteGUIScroll;
    m_Stack.push_back(root);
    Apply(event, type);
}

void GUIClipState::Push(GUIEvent& event, int type, const Rectf& screenRect, Vector2f scrollOffset,
                        Vector2f renderOffset, bool resetOffset)
{
    if (m_Stack.empty())
    {
        LogClipError("GUIClip pushing empty stack not allowed.");
        return;
    }
    const GUIClipRecord parent = m_Stack.back();
    float x = screenRect.x + parent.rect.x + parent.scrollOffset.x;
    float y = screenRect.y + parent.rect.y + parent.scrollOffset.y;
    float right = x + screenRect.width;
    float bottom = y + screenRect.height;
    Vector2f scroll = scrollOffset;
    if (x < parent.rect.x)
    {
        // Moves the cut-off part into the scroll offset before x is clamped. With a parent at 100,
        // no scroll and a child at -30 that is 80 wide, x is 70 and right is 150; the scroll
        // becomes -30, x becomes 100 and the width 50. Absolute 110 then maps to 110 + 30 - 100 =
        // 40, the same as 110 - 70.
        scroll.x += x - parent.rect.x;
        x = parent.rect.x;
    }
    if (y < parent.rect.y)
    {
        scroll.y += y - parent.rect.y;
        y = parent.rect.y;
    }
    right = std::min(right, parent.rect.x + parent.rect.width);
    bottom = std::min(bottom, parent.rect.y + parent.rect.height);

    GUIClipRecord child;
    // A child wholly outside its parent gets size zero rather than a negative one. It is still
    // pushed, so the matching Pop stays balanced.
    child.rect = Rectf(x, y, std::max(right, x) - x, std::max(bottom, y) - y);
    child.scrollOffset = scroll;
    child.globalScrollOffset = parent.globalScrollOffset + scroll;
    // The renderOffset argument counts only with resetOffset; otherwise the child inherits its
    // parent's value.
    child.renderOffset =
        resetOffset ? Vector2f(x + scroll.x + renderOffset.x, y + scroll.y + renderOffset.y) : parent.renderOffset;
    m_Stack.push_back(child);
    Apply(event, type);
}

void GUIClipState::Pop(GUIEvent& event, int type)
{
    if (m_Stack.size() <= 1)
    {
        LogClipError("Invalid GUIClip stack popping");
        return;
    }
    // Apply starts again from the absolute mouse position, so the parent's coordinates return
    // without accumulated rounding.
    m_Stack.SetSize(m_Stack.size() - 1);
    Apply(event, type);
}

void GUIClipState::End(int type)
{
    const std::size_t count = m_Stack.size();
    const bool ignored = type == kGUIIgnore || type == kGUIUsed;
    if (count == 0)
    {
        if (!ignored)
            LogClipError(UnbalancedMessage("popping", "pushing", type));
        return;
    }
    if (count > 1 && !ignored)
        LogClipError(UnbalancedMessage("pushing", "popping", type));
    // Only one clip goes, even after an imbalance was logged: three clips leave two, which stay
    // until Begin or EndThroughException clears the stack.
    m_Stack.SetSize(count - 1);
}

void GUIClipState::Reapply(GUIEvent& event, int type)
{
    if (!m_Stack.empty())
        Apply(event, type);
}

void GUIClipState::SetMatrix(GUIEvent& event, int type, const Matrix4x4f& matrix)
{
    // Inverted into a local first, so a failure leaves the matrix, its inverse and the identity
    // flag consistent with each other.
    Matrix4x4f inverse;
    if (!InvertMatrix4x4Full(matrix, inverse))
    {
        LogClipError("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you "
                     "scale by 0 on Z-axis?");
        return;
    }
    m_Matrix = matrix;
    m_InverseMatrix = inverse;
    m_MatrixIsIdentity = IsExactIdentity(matrix);
    Reapply(event, type);
}

Vector2f GUIClipState::ClipPoint(Vector2f absolute) const
{
    if (m_Stack.empty())
        return Vector2f::zero;
    const GUIClipRecord& top = m_Stack.back();
    // The GUI matrix is undone before the offsets are subtracted, since clip rectangles are kept
    // in coordinates without it. At scale 2, with the clip at 40 and scroll -10, absolute 200
    // becomes 100 and then 100 + 10 - 40 = 70.
    const Vector2f unscaled = m_MatrixIsIdentity ? absolute : Transform2D(m_InverseMatrix, absolute);
    return unscaled - top.scrollOffset - RectPosition(top.rect);
}

Vector2f GUIClipState::UnclipPoint(Vector2f content) const
{
    if (m_Stack.empty())
        return Vector2f::zero;
    const GUIClipRecord& top = m_Stack.back();
    const Vector2f scaled = m_MatrixIsIdentity ? content : Transform2D(m_Matrix, content);
    return scaled + top.scrollOffset + RectPosition(top.rect);
}

Rectf GUIClipState::ClipRect(const Rectf& absolute) const
{
    if (m_Stack.empty())
        return Rectf();
    const GUIClipRecord& top = m_Stack.back();
    const Vector2f shift = top.globalScrollOffset + RectPosition(top.rect);
    return Rectf(absolute.x - shift.x, absolute.y - shift.y, absolute.width, absolute.height);
}

Rectf GUIClipState::UnclipRect(const Rectf& content) const
{
    if (m_Stack.empty())
        return Rectf();
    const GUIClipRecord& top = m_Stack.back();
    const Vector2f shift = top.scrollOffset + RectPosition(top.rect);
    return Rectf(content.x + shift.x, content.y + shift.y, content.width, content.height);
}

void GUIClipState::SetEnabled(bool enabled)
{
    m_Enabled = enabled;
    // Another GUIClipState object must not overwrite the byte that mirrors the process's own
    // state.
    if (this == gClipState)
        StoreEnabledCopy(enabled);
}

Rectf GUIClipState::GetTopRect() const
{
    return m_Stack.empty() ? Rectf() : m_Stack.back().rect;
}

void GUIClipState::Apply(GUIEvent& event, int type)
{
    if (m_Stack.empty())
        return;
    const GUIClipRecord& top = m_Stack.back();
    // Both mouse positions are converted with the same clip, so the offsets cancel in the delta
    // and only the matrix affects it: at scale 2, a movement of 10 becomes 5.
    event.mousePosition = ClipPoint(m_AbsoluteMousePosition);
    SetEnabled(ContainsPoint(top.rect, Transform2D(m_InverseMatrix, m_AbsoluteMousePosition)));
    // A scroll wheel's delta is how far it turned, not how far the mouse moved.
    if (type != kGUIScrollWheel)
        event.delta = event.mousePosition - ClipPoint(m_LastAbsoluteMousePosition);
    // The clip's corner in content coordinates is its negated scroll: with a scroll of -30 the
    // first 30 units are cut off and the visible part starts at 30.
    m_VisibleRect = Rectf(-top.scrollOffset.x, -top.scrollOffset.y, top.rect.width, top.rect.height);
    if (type == kGUIRepaint)
        SetUpDeviceForRepaint(top);
}

void GUIClipState::SetUpDeviceForRepaint(const GUIClipRecord& top) const
{
    GfxDevice* device = GetGfxDevicePtr();
    ScreenManager* screen = GetScreenManager();
    // A screen without width or height would make the scales below divide by zero.
    if (device == nullptr || screen == nullptr || screen->GetWidth() <= 0 || screen->GetHeight() <= 0)
        return;
    // Clamped because converting a negative float to unsigned, as the scales do, is undefined.
    const float width = std::max(top.rect.width, 0.0f);
    const float height = std::max(top.rect.height, 0.0f);
    const int originX = RoundHalfUp(top.rect.x - top.renderOffset.x);
    const int originY = RoundHalfUp(top.rect.y - top.renderOffset.y);
    const int screenWidth = screen->GetWidth();
    const int screenHeight = screen->GetHeight();
    const float scaleX = static_cast<float>(static_cast<unsigned>(width + 0.5f)) / static_cast<float>(screenWidth);
    const float scaleY = static_cast<float>(static_cast<unsigned>(height + 0.5f)) / static_cast<float>(screenHeight);

    // The clip's placement on the screen, in the projection's units.
    const Vector2f origin = Transform2D(m_Matrix, Vector2f(static_cast<float>(originX), static_cast<float>(originY)));
    Matrix4x4f placement = Matrix4x4f::identity;
    placement.Get(0, 0) = scaleX;
    placement.Get(1, 1) = scaleY;
    placement.Get(0, 3) = origin.x * scaleX;
    placement.Get(1, 3) = origin.y * scaleY;

    // The viewport is the whole screen for every clip; cutting to the clip is left to the clip
    // rectangle set next.
    device->SetViewport(0, 0, screenWidth, screenHeight);
    SetGUIClipRect(m_VisibleRect);

    Vector2f corner = Transform2D(m_Matrix, Vector2f(-top.scrollOffset.x, -top.scrollOffset.y));
    corner.x *= scaleX;
    corner.y *= scaleY;
    Matrix4x4f toScreen = placement;
    toScreen.MultiplyInPlace(m_Matrix);
    const float left = corner.x;
    const float right = corner.x + std::floor(top.rect.width + 0.5f);
    const float upper = corner.y;
    const float lower = corner.y + std::floor(top.rect.height + 0.5f);
    // Bottom and top swapped, so larger y values appear lower on the screen.
    Matrix4x4f projection;
    // The projection spans only the clip's size, which the scales make up for. A clip 400 wide at
    // x = 200 on a screen 800 wide, with no scroll, render offset or matrix, has scale 0.5:
    // content 0 goes to 100, a quarter of the range 0 to 400, which is pixel 200.
    projection.SetOrtho(left, right, lower, upper, kProjectionNear, kProjectionFar);
    projection.MultiplyInPlace(toScreen);
    device->SetProjectionMatrix(projection.GetPtr());
    device->SetViewMatrix(Matrix4x4f::identity.GetPtr());
}

GUIClipState* GetGUIClipStatePtr()
{
    return gClipState;
}

GUIClipState& GetGUIClipState()
{
    // Valid only between InitGUIClip and CleanupGUIClip, as the pointer is not checked.
    return *gClipState;
}

void InitGUIClip()
{
    // A repeated call keeps the existing state and its stack.
    if (gClipState == nullptr)
        gClipState = new GUIClipState();
    StoreEnabledCopy(gClipState->GetEnabled());
}

void CleanupGUIClip()
{
    delete gClipState;
    gClipState = nullptr;
    // The registered byte stays registered, so a later InitGUIClip writes to it again.
    StoreEnabledCopy(false);
}

void SetGUIClipEnabledCopy(bool* copy)
{
    // Only the pointer is kept, so the byte must outlive its registration. A replaced byte keeps
    // its last value.
    gEnabledCopy = copy;
    StoreEnabledCopy(gClipState != nullptr && gClipState->GetEnabled());
}
