using System.Collections;

namespace MirunEngine
{
    // Scroll regions: a clipped window onto a larger content rectangle, with
    // a bar on each axis the content does not fit, and the pointer wheel.
    public static partial class GUI
    {
        // Pixels a wheel notch scrolls.
        const float kWheelStep = 20f;

        public static Vector2 OpenScrollRegion(Rect position, Vector2 scrollPosition, Rect content)
        {
            GUISkin skin = currentSkin;
            return OpenScrollRegion(position, scrollPosition, content, false, false, skin.horizontalScrollBar, skin.verticalScrollBar, skin.scrollRegion);
        }

        public static Vector2 OpenScrollRegion(Rect position, Vector2 scrollPosition, Rect content, bool alwaysHorizontal, bool alwaysVertical)
        {
            GUISkin skin = currentSkin;
            return OpenScrollRegion(position, scrollPosition, content, alwaysHorizontal, alwaysVertical, skin.horizontalScrollBar, skin.verticalScrollBar,
                                    skin.scrollRegion);
        }

        public static Vector2 OpenScrollRegion(Rect position, Vector2 scrollPosition, Rect content, GUIStyle horizontalBar, GUIStyle verticalBar)
        {
            return OpenScrollRegion(position, scrollPosition, content, false, false, horizontalBar, verticalBar, currentSkin.scrollRegion);
        }

        public static Vector2 OpenScrollRegion(Rect position, Vector2 scrollPosition, Rect content, bool alwaysHorizontal, bool alwaysVertical,
                                               GUIStyle horizontalBar, GUIStyle verticalBar)
        {
            return OpenScrollRegion(position, scrollPosition, content, alwaysHorizontal, alwaysVertical, horizontalBar, verticalBar, null);
        }

        // The same control IDs in every event: the layout event takes the
        // six two bars would take, later events three for each bar not shown.
        public static Vector2 OpenScrollRegion(Rect position, Vector2 scrollPosition, Rect content, bool alwaysHorizontal, bool alwaysVertical,
                                               GUIStyle horizontalBar, GUIStyle verticalBar, GUIStyle background)
        {
            GUIUtility.RequireInsideGUIPass();
            int id = GUIUtility.NewControlID(scrollRegionHint, FocusKind.NoFocus);
            ScrollRegionState state = (ScrollRegionState)GUIUtility.StateObjectFor(typeof(ScrollRegionState), id);
            if (state.apply)
            {
                scrollPosition = state.scrollPosition;
                state.apply = false;
            }
            state.position = position;
            state.scrollPosition = scrollPosition;
            state.visibleRect = new Rect(content.x, content.y, position.width - verticalBar.fixedWidth - verticalBar.margin.left,
                                         position.height - horizontalBar.fixedHeight - horizontalBar.margin.top);
            scrollRegionStates.Push(state);

            Rect screen = position;
            Event evt = Event.current;
            switch (evt.type)
            {
                case EventType.Layout:
                    TakeScrollBarIDs();
                    TakeScrollBarIDs();
                    break;
                case EventType.Used:
                    break;
                default:
                    bool needH = alwaysHorizontal, needV = alwaysVertical;
                    if (!needH && content.width > screen.width)
                        needH = true;
                    if (needH)
                        screen.height -= horizontalBar.fixedHeight + horizontalBar.margin.top;
                    if (!needV && content.height > screen.height)
                        needV = true;
                    if (needV)
                    {
                        screen.width -= verticalBar.fixedWidth + verticalBar.margin.left;
                        if (!needH && content.width > screen.width)
                        {
                            screen.height -= horizontalBar.fixedHeight + horizontalBar.margin.top;
                            needH = true;
                        }
                    }

                    if (evt.type == EventType.Repaint && background != null && !ReferenceEquals(background, GUIStyle.noneStyle))
                        background.Draw(position, position.Contains(evt.mousePosition), false, needH && needV, false);

                    if (needH && !ReferenceEquals(horizontalBar, GUIStyle.noneStyle))
                    {
                        scrollPosition.x = HorizontalScrollBar(new Rect(position.x, position.y + position.height - horizontalBar.fixedHeight, screen.width,
                                                                        horizontalBar.fixedHeight),
                                                               scrollPosition.x, screen.width, 0f, content.width, horizontalBar);
                    }
                    else
                    {
                        TakeScrollBarIDs();
                        scrollPosition.x = 0f;
                    }
                    if (needV)
                    {
                        scrollPosition.y = VerticalScrollBar(new Rect(screen.x + screen.width + verticalBar.margin.left, screen.y, verticalBar.fixedWidth,
                                                                      screen.height),
                                                             scrollPosition.y, screen.height, 0f, content.height, verticalBar);
                    }
                    else
                    {
                        TakeScrollBarIDs();
                        scrollPosition.y = 0f;
                    }
                    break;
            }
            GUIClip.Push(screen, new Vector2(Mathf.Round(-scrollPosition.x - content.x), Mathf.Round(-scrollPosition.y - content.y)));
            return scrollPosition;
        }

        // The IDs one scroll bar takes: its slider and its two arrows.
        static void TakeScrollBarIDs()
        {
            GUIUtility.NewControlID(sliderHint, FocusKind.NoFocus);
            GUIUtility.NewControlID(holdButtonHint, FocusKind.NoFocus);
            GUIUtility.NewControlID(holdButtonHint, FocusKind.NoFocus);
        }

        public static void CloseScrollRegion() { CloseScrollRegion(true); }

        // A wheel turned over the region scrolls it from its next opening.
        public static void CloseScrollRegion(bool handleWheel)
        {
            GUIUtility.RequireInsideGUIPass();
            ScrollRegionState state = (ScrollRegionState)scrollRegionStates.Peek();
            Event evt = Event.current;
            GUIClip.Pop(evt, evt.type);
            scrollRegionStates.Pop();
            if (handleWheel && evt.type == EventType.ScrollWheel && state.position.Contains(evt.mousePosition))
            {
                state.scrollPosition.x += evt.delta.x * kWheelStep;
                state.scrollPosition.y += evt.delta.y * kWheelStep;
                state.apply = true;
                evt.Use();
            }
        }

        public static ScrollRegionState TopScrollRegion()
        {
            return scrollRegionStates.Count != 0 ? (ScrollRegionState)scrollRegionStates.Peek() : null;
        }

        public static void RevealInScrollRegion(Rect position)
        {
            ScrollRegionState top = TopScrollRegion();
            if (top != null)
                top.ScrollIntoView(GUIClip.Unclip(position));
        }
    }
}
