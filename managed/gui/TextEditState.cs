using System;
using System.Collections;

namespace MirunEngine
{
    // The editing model of one text field: its text, the cursor and the
    // selection between the anchor and the cursor, their pixel positions,
    // the scrolled view, pointer and keyboard selection, the clipboard and
    // one step of undo. Indices are positions between UTF-16 units.
    public class TextEditState : IKeyboardFocusListener
    {
        public TouchScreenKeyboard keyboard;
        public GUIContentItem content = new GUIContentItem();
        public GUIStyle style = GUIStyle.noneStyle;
        public string backupText;
        public int cursor;
        public int anchor;
        public int controlId;
        public Rect position;
        public bool multiline;
        public bool isPassword;
        public Vector2 scrollOffset;
        public Vector2 cursorPixel;
        public Vector2 anchorPixel;
        public bool dragSelectsWords;
        public int dragOrigin;
        public byte dragSnap;
        public bool justSelectedWord;
        public int dropCursor = -1;
        public int backupCursor;
        public int backupAnchor;

        static Hashtable s_KeyCommands;

        string text
        {
            get { return content.text ?? ""; }
            set { content.text = value; }
        }

        public void OnFocusGained()
        {
            if (multiline)
            {
                cursor = 0;
                anchor = 0;
            }
            else
            {
                SelectAll();
            }
        }

        public void OnFocusLost()
        {
            scrollOffset = Vector2.zero;
        }

        public void ClearDropCursor()
        {
            dropCursor = -1;
        }

        // A drop cursor of -1 means none, so it is only ever lowered.
        public void ClampIndices()
        {
            int length = text.Length;
            cursor = ClampToText(cursor, length);
            anchor = ClampToText(anchor, length);
            if (dropCursor > length)
                dropCursor = length;
        }

        static int ClampToText(int index, int length)
        {
            return index < 0 ? 0 : index > length ? length : index;
        }

        // Queries

        public bool HasSelection() { return cursor != anchor; }

        public string SelectedText()
        {
            int length = text.Length;
            int from = ClampToText(Math.Min(cursor, anchor), length);
            int to = ClampToText(Math.Max(cursor, anchor), length);
            return from == to ? "" : text.Substring(from, to - from);
        }

        public bool CanPaste() { return !string.IsNullOrEmpty(GUIUtility.systemCopyBuffer); }

        public bool IsOverSelection(Vector2 point)
        {
            int at = IndexUnder(point);
            return at > Math.Min(cursor, anchor) && at < Math.Max(cursor, anchor);
        }

        // Editing

        public bool DeleteSelection()
        {
            int length = text.Length;
            cursor = ClampToText(cursor, length);
            anchor = ClampToText(anchor, length);
            if (cursor == anchor)
                return false;
            int from = Math.Min(cursor, anchor);
            text = text.Remove(from, Math.Max(cursor, anchor) - from);
            cursor = from;
            anchor = from;
            return true;
        }

        public void ReplaceSelection(string replacement)
        {
            DeleteSelection();
            text = text.Insert(cursor, replacement);
            cursor += replacement.Length;
            anchor = cursor;
        }

        public void InsertChar(char c)
        {
            ReplaceSelection(c.ToString());
        }

        // A drop strictly inside the selection would insert the text into
        // itself and then cut the wrong range: it changes nothing.
        public void MoveSelectionToDropCursor()
        {
            if (dropCursor == -1)
                return;
            int from = Math.Min(cursor, anchor);
            int to = Math.Max(cursor, anchor);
            if (dropCursor > from && dropCursor < to)
            {
                ClearDropCursor();
                return;
            }
            string moved = SelectedText();
            text = text.Insert(dropCursor, moved);
            if (dropCursor < cursor)
            {
                cursor += moved.Length;
                anchor += moved.Length;
            }
            DeleteSelection();
            cursor = dropCursor;
            anchor = dropCursor;
        }

        public bool Delete()
        {
            if (DeleteSelection())
                return true;
            if (cursor >= text.Length)
                return false;
            text = text.Remove(cursor, 1);
            return true;
        }

        public bool Backspace()
        {
            if (DeleteSelection())
                return true;
            if (cursor <= 0)
                return false;
            text = text.Remove(cursor - 1, 1);
            --cursor;
            anchor = cursor;
            return true;
        }

        public bool DeleteWordBack()
        {
            if (DeleteSelection())
                return true;
            int from = WordEndBefore(cursor);
            if (from == cursor)
                return false;
            text = text.Remove(from, cursor - from);
            cursor = from;
            anchor = from;
            return true;
        }

        public bool DeleteWordForward()
        {
            if (DeleteSelection())
                return true;
            if (cursor >= text.Length)
                return false;
            text = text.Remove(cursor, NextWordStart(cursor) - cursor);
            return true;
        }

        public bool Cut()
        {
            if (isPassword)
                return false;
            Copy();
            return DeleteSelection();
        }

        public void Copy()
        {
            if (!HasSelection() || isPassword)
                return;
            GUIUtility.systemCopyBuffer = SelectedText();
        }

        // Line breaks go in as they are, single-line field or not.
        public bool Paste()
        {
            string pasted = GUIUtility.systemCopyBuffer;
            if (string.IsNullOrEmpty(pasted))
                return false;
            ReplaceSelection(pasted);
            return true;
        }

        public void SaveBackup()
        {
            backupText = text;
            backupCursor = cursor;
            backupAnchor = anchor;
        }

        public void Undo()
        {
            text = backupText;
            cursor = backupCursor;
            anchor = backupAnchor;
        }

        void SelectAll()
        {
            cursor = 0;
            anchor = text.Length;
        }

        void Collapse(int at)
        {
            cursor = at;
            anchor = at;
        }

        // Pixel positions

        int IndexAtPixel(Vector2 pixel)
        {
            return style.GetCursorStringIndex(position, content, pixel);
        }

        // The index under a point in the field, the scrolled view counted.
        int IndexUnder(Vector2 point)
        {
            return IndexAtPixel(point + scrollOffset);
        }

        public void UpdateCursorPixels()
        {
            cursorPixel = style.GetCursorPixelPosition(position, content, cursor);
            anchorPixel = style.GetCursorPixelPosition(position, content, anchor);
        }

        // The start and end of the wrapped line that holds an index.
        int LineStartAt(int index)
        {
            Vector2 pixel = style.GetCursorPixelPosition(position, content, index);
            pixel.x = 0f;
            return IndexAtPixel(pixel);
        }

        int LineEndAt(int index)
        {
            Vector2 pixel = style.GetCursorPixelPosition(position, content, index);
            pixel.x += 5000f;
            return IndexAtPixel(pixel);
        }

        // Word boundaries

        static bool IsWordChar(char c) { return char.IsLetterOrDigit(c) || c == '\''; }

        // 3 white space, 0 word characters, 1 anything else.
        static int ClassOf(char c)
        {
            if (char.IsWhiteSpace(c))
                return 3;
            return IsWordChar(c) ? 0 : 1;
        }

        int NextSeparator(int index)
        {
            string t = text;
            while (index < t.Length && !IsWordChar(t[index]))
                ++index;
            while (index < t.Length && IsWordChar(t[index]))
                ++index;
            return index;
        }

        int PreviousSeparator(int index)
        {
            string t = text;
            --index;
            while (index > 0 && index < t.Length && !IsWordChar(t[index]))
                --index;
            while (index >= 0 && index < t.Length && IsWordChar(t[index]))
                --index;
            return index + 1;
        }

        int NextWordStart(int index)
        {
            string t = text;
            if (index >= t.Length)
                return t.Length;
            char c = t[index];
            int kind = ClassOf(c);
            if (kind != 3)
            {
                while (index < t.Length && ClassOf(t[index]) == kind)
                    ++index;
            }
            else if (c == '\t' || c == '\n')
            {
                return index + 1;
            }
            if (index == t.Length)
                return index;
            if (t[index] == ' ')
            {
                while (index < t.Length && char.IsWhiteSpace(t[index]))
                    ++index;
            }
            return index;
        }

        int WordEndBefore(int index)
        {
            string t = text;
            if (index <= 0)
                return 0;
            index = Math.Min(index, t.Length) - 1;
            while (index > 0 && t[index] == ' ')
                --index;
            if (!char.IsWhiteSpace(t[index]))
            {
                int kind = ClassOf(t[index]);
                while (index > 0 && ClassOf(t[index - 1]) == kind)
                    --index;
            }
            return index;
        }

        // The end of the run of one character class from index; going left,
        // the position just after the run's first character before it.
        int ClassRunEnd(int index, int direction)
        {
            string t = text;
            if (index < 0 || index >= t.Length)
                return index;
            int kind = ClassOf(t[index]);
            while (index >= 0 && index < t.Length && ClassOf(t[index]) == kind)
                index += direction;
            if (direction < 0)
                ++index;
            return ClampToText(index, t.Length);
        }

        int LastLineFeedAtOrBefore(int index)
        {
            string t = text;
            if (index < 0 || t.Length == 0)
                return -1;
            return t.LastIndexOf('\n', Math.Min(index, t.Length - 1));
        }

        // The index after the next line feed from index on; the length when none.
        int AfterNextLineFeed(int index)
        {
            string t = text;
            int found = index < t.Length ? t.IndexOf('\n', Math.Max(index, 0)) : -1;
            return found == -1 ? t.Length : found + 1;
        }

        // The next line feed from index on; the length when none.
        int NextLineFeed(int index)
        {
            string t = text;
            int found = index < t.Length ? t.IndexOf('\n', Math.Max(index, 0)) : -1;
            return found == -1 ? t.Length : found;
        }

        // Pointer selection

        public void PlaceCursorAt(Vector2 point)
        {
            anchor = IndexUnder(point);
            Event evt = Event.current;
            if (evt == null || !evt.shift)
                cursor = anchor;
            ClampIndices();
        }

        public void PlaceDropCursorAt(Vector2 point)
        {
            dropCursor = IndexUnder(point);
            ClampIndices();
        }

        public void SetDragMode(bool words)
        {
            dragSelectsWords = words;
            dragOrigin = cursor;
        }

        public void SetDragSnap(byte snap)
        {
            dragSnap = snap;
        }

        public void SelectToPoint(Vector2 point)
        {
            SelectToIndex(IndexUnder(point));
        }

        // The pointer's index, snapped to words or paragraphs while dragging.
        void SelectToIndex(int at)
        {
            int n = text.Length;
            if (!dragSelectsWords)
            {
                cursor = at;
                return;
            }
            if (dragSnap == 0)
            {
                if (at < dragOrigin)
                {
                    cursor = ClassRunEnd(at, -1);
                    anchor = ClassRunEnd(dragOrigin, 1);
                }
                else
                {
                    at = Math.Min(at, n - 1);
                    cursor = ClassRunEnd(at, 1);
                    anchor = ClassRunEnd(dragOrigin - 1, -1);
                }
                return;
            }
            if (at < dragOrigin)
            {
                cursor = at > 0 ? LastLineFeedAtOrBefore(at - 2) + 1 : 0;
                anchor = LastLineFeedAtOrBefore(dragOrigin);
            }
            else
            {
                cursor = at < n ? AfterNextLineFeed(at + 1) : n;
                anchor = LastLineFeedAtOrBefore(dragOrigin - 2) + 1;
            }
        }

        public void SelectWord()
        {
            anchor = cursor;
            int n = text.Length;
            if (n == 0)
                return;
            cursor = Math.Min(cursor, n - 1);
            anchor = Math.Min(anchor, n - 1);
            if (cursor < anchor)
            {
                cursor = ClassRunEnd(cursor, -1);
                anchor = ClassRunEnd(anchor, 1);
            }
            else
            {
                cursor = ClassRunEnd(cursor, 1);
                anchor = ClassRunEnd(anchor, -1);
            }
            justSelectedWord = true;
        }

        public void SelectParagraph()
        {
            if (cursor < text.Length)
                cursor = AfterNextLineFeed(cursor);
            if (anchor != 0)
                anchor = LastLineFeedAtOrBefore(anchor - 1) + 1;
        }

        // Keys

        public bool HandleKey(Event e)
        {
            Hashtable commands = KeyCommands();
            EventModifiers held = e.modifiers;
            e.capsLock = false;
            object command = commands[e];
            e.modifiers = held;
            if (command == null)
                return false;
            RunCommand((int)command);
            return true;
        }

        // The results of the deleting, cutting and pasting commands; false
        // for the others.
        public bool RunCommand(int command)
        {
            int n = text.Length;
            int low = Math.Min(cursor, anchor);
            int high = Math.Max(cursor, anchor);
            bool result = false;
            switch (command)
            {
                case 0: Collapse(HasSelection() ? low : Math.Max(cursor - 1, 0)); break;
                case 1: Collapse(HasSelection() ? high : Math.Min(cursor + 1, n)); break;
                case 2:
                    Collapse(high);
                    UpdateCursorPixels();
                    Collapse(IndexAtPixel(cursorPixel - new Vector2(0f, 1f)));
                    if (cursor <= 0)
                        ClearDropCursor();
                    return false;
                case 3:
                    Collapse(low);
                    UpdateCursorPixels();
                    Collapse(IndexAtPixel(cursorPixel + new Vector2(0f, style.lineHeight + 5f)));
                    if (cursor == text.Length)
                        ClearDropCursor();
                    return false;
                case 4: Collapse(LastLineFeedAtOrBefore(low - 1) + 1); break;
                case 5: Collapse(NextLineFeed(high)); break;
                case 6: Collapse(0); return false;
                case 7: Collapse(n); break;
                case 10: Collapse(LineStartAt(low)); break;
                case 11: Collapse(LineEndAt(high)); break;
                case 12: Collapse(PreviousSeparator(low)); break;
                case 13: Collapse(NextSeparator(high)); break;
                case 14:
                    cursor = high;
                    if (cursor < n)
                        Collapse(NextLineFeed(cursor + 1));
                    break;
                case 15:
                    cursor = low;
                    Collapse(cursor > 1 ? LastLineFeedAtOrBefore(cursor - 2) + 1 : 0);
                    break;
                case 16:
                    if (HasSelection())
                        return RunCommand(1);
                    Collapse(NextWordStart(cursor));
                    break;
                case 17:
                    if (HasSelection())
                        return RunCommand(0);
                    Collapse(WordEndBefore(cursor));
                    break;
                case 18:
                    if (justSelectedWord)
                    {
                        anchor = high;
                        cursor = low;
                        justSelectedWord = false;
                    }
                    cursor = Math.Max(cursor - 1, 0);
                    break;
                case 19:
                    if (justSelectedWord)
                    {
                        anchor = low;
                        cursor = high;
                        justSelectedWord = false;
                    }
                    cursor = Math.Min(cursor + 1, n);
                    break;
                case 20:
                    UpdateCursorPixels();
                    cursor = IndexAtPixel(cursorPixel - new Vector2(0f, 1f));
                    break;
                case 21:
                    UpdateCursorPixels();
                    cursor = IndexAtPixel(cursorPixel + new Vector2(0f, style.lineHeight + 5f));
                    break;
                case 22: cursor = 0; break;
                case 23: cursor = n; break;
                case 26:
                    if (cursor < anchor)
                    {
                        cursor = LineStartAt(cursor);
                    }
                    else
                    {
                        int old = cursor;
                        cursor = LineStartAt(anchor);
                        anchor = old;
                    }
                    break;
                case 27:
                    if (anchor < cursor)
                    {
                        cursor = LineEndAt(cursor);
                    }
                    else
                    {
                        int old = cursor;
                        cursor = LineEndAt(anchor);
                        anchor = old;
                    }
                    break;
                case 28: cursor = LineStartAt(cursor); break;
                case 29: cursor = LineEndAt(cursor); break;
                case 30:
                    cursor = anchor < cursor ? Math.Max(PreviousSeparator(cursor), anchor) : PreviousSeparator(cursor);
                    break;
                case 31:
                    cursor = cursor < anchor ? Math.Min(NextSeparator(cursor), anchor) : NextSeparator(cursor);
                    break;
                case 32: cursor = WordEndBefore(cursor); break;
                case 33: cursor = NextWordStart(cursor); break;
                case 34:
                    if (cursor > 1)
                    {
                        int start = LastLineFeedAtOrBefore(cursor - 2) + 1;
                        cursor = cursor > anchor ? Math.Max(start, anchor) : start;
                    }
                    else
                    {
                        Collapse(0);
                    }
                    break;
                case 35:
                    if (cursor < n)
                    {
                        int end = NextLineFeed(cursor + 1);
                        cursor = cursor < anchor ? Math.Min(end, anchor) : end;
                    }
                    break;
                case 36: result = Delete(); break;
                case 37: result = Backspace(); break;
                case 38: result = DeleteWordBack(); break;
                case 39: result = DeleteWordForward(); break;
                case 40: result = Cut(); break;
                case 41: Copy(); break;
                case 42: result = Paste(); break;
                case 43: SelectAll(); break;
                case 44: anchor = cursor; break;
                default:
                    Debug.LogLevel0("The text editing command " + command + " is not implemented");
                    return false;
            }
            ClearDropCursor();
            return result;
        }

        struct KeyCommand
        {
            public readonly string key;
            public readonly int command;

            public KeyCommand(string key, int command)
            {
                this.key = key;
                this.command = command;
            }
        }

        static readonly KeyCommand[] s_AlwaysKeys = {
            new KeyCommand("left", 0), new KeyCommand("right", 1), new KeyCommand("up", 2), new KeyCommand("down", 3),
            new KeyCommand("#left", 18), new KeyCommand("#right", 19), new KeyCommand("#up", 20), new KeyCommand("#down", 21),
            new KeyCommand("delete", 36), new KeyCommand("backspace", 37), new KeyCommand("#backspace", 37)
        };

        static readonly KeyCommand[] s_DesktopKeys = {
            new KeyCommand("home", 10), new KeyCommand("end", 11), new KeyCommand("^left", 12), new KeyCommand("^right", 13),
            new KeyCommand("^up", 15), new KeyCommand("^down", 14), new KeyCommand("%left", 10), new KeyCommand("%right", 11),
            new KeyCommand("^home", 6), new KeyCommand("^end", 7), new KeyCommand("#^home", 22), new KeyCommand("#^end", 23),
            new KeyCommand("#home", 26), new KeyCommand("#end", 27), new KeyCommand("#^up", 34), new KeyCommand("#^down", 35),
            new KeyCommand("#^left", 30), new KeyCommand("#^right", 31), new KeyCommand("#%up", 34), new KeyCommand("#%down", 35),
            new KeyCommand("#%left", 26), new KeyCommand("#%right", 27), new KeyCommand("#%home", 22), new KeyCommand("#%end", 23),
            new KeyCommand("^a", 43), new KeyCommand("^x", 40), new KeyCommand("^c", 41), new KeyCommand("^v", 42),
            new KeyCommand("^d", 36), new KeyCommand("^h", 37), new KeyCommand("^b", 0), new KeyCommand("^f", 1),
            new KeyCommand("&a", 4), new KeyCommand("&e", 5), new KeyCommand("&delete", 39), new KeyCommand("&backspace", 38)
        };

        static readonly KeyCommand[] s_HandheldKeys = {
            new KeyCommand("%left", 10), new KeyCommand("%right", 11), new KeyCommand("&left", 12), new KeyCommand("&right", 13),
            new KeyCommand("&up", 15), new KeyCommand("&down", 14), new KeyCommand("^left", 17), new KeyCommand("^right", 16),
            new KeyCommand("%up", 15), new KeyCommand("%down", 14), new KeyCommand("#&left", 32), new KeyCommand("#&right", 33),
            new KeyCommand("#&up", 34), new KeyCommand("#&down", 35), new KeyCommand("#%left", 28), new KeyCommand("#%right", 29),
            new KeyCommand("&delete", 39), new KeyCommand("&backspace", 38), new KeyCommand("%a", 43), new KeyCommand("%x", 40),
            new KeyCommand("%c", 41), new KeyCommand("%v", 42), new KeyCommand("^x", 40), new KeyCommand("^c", 41),
            new KeyCommand("^v", 42)
        };

        static Hashtable KeyCommands()
        {
            if (s_KeyCommands == null)
                s_KeyCommands = BuildKeyCommands((int)Application.platform);
            return s_KeyCommands;
        }

        // Platforms 2, 5 and 7 take the handheld group, all others the
        // desktop one; a later equal key replaces an earlier one.
        static Hashtable BuildKeyCommands(int platform)
        {
            Hashtable commands = new Hashtable();
            bool handheld = platform == 2 || platform == 5 || platform == 7;
            foreach (KeyCommand[] group in new KeyCommand[][] { s_AlwaysKeys, handheld ? s_HandheldKeys : s_DesktopKeys })
            {
                foreach (KeyCommand entry in group)
                    commands[Event.EventFromKeyDescription(entry.key)] = entry.command;
            }
            return commands;
        }

        // Drawing

        // Keeps the cursor in view, shows an input-method composition, and
        // leaves the style and the text as they were.
        public void DrawWithCursor(string shownText)
        {
            string realText = text;
            string composition = Input.compositionString;
            int drawnCursor = cursor;
            if (!string.IsNullOrEmpty(composition))
            {
                int cut = ClampToText(cursor, shownText.Length);
                int resume = ClampToText(anchor, shownText.Length);
                text = shownText.Substring(0, cut) + composition + shownText.Substring(resume);
                drawnCursor = cursor + composition.Length;
            }
            else
            {
                text = shownText;
            }
            float lineHeight = style.lineHeight;
            cursorPixel = style.GetCursorPixelPosition(new Rect(0f, 0f, position.width, position.height), content, drawnCursor);
            Input.compositionCursorPos = cursorPixel + new Vector2(position.x, position.y + lineHeight);
            ScrollToCursor(lineHeight);

            Vector2 contentOffset = style.contentOffset;
            style.contentOffset = -scrollOffset;
            style.clipOffset = scrollOffset;
            if (!string.IsNullOrEmpty(composition))
                style.DrawWithTextSelection(position, content, controlId, cursor, cursor + composition.Length, true);
            else
                style.DrawWithTextSelection(position, content, controlId, cursor, anchor);
            if (dropCursor != -1)
                style.DrawCursor(position, content, controlId, dropCursor);
            style.contentOffset = contentOffset;
            style.clipOffset = Vector2.zero;
            text = realText;
        }

        void ScrollToCursor(float lineHeight)
        {
            EdgeOffsets padding = style.padding;
            Rect view = padding.Remove(position);
            Vector2 textSize = style.CalcSize(content);
            if (textSize.x >= view.width)
            {
                if (scrollOffset.x + view.width < cursorPixel.x + 1f)
                    scrollOffset.x = cursorPixel.x - view.width;
                if (cursorPixel.x < scrollOffset.x + padding.left)
                    scrollOffset.x = cursorPixel.x - padding.left;
            }
            else
            {
                scrollOffset.x = 0f;
            }
            if (textSize.y >= view.height)
            {
                if (scrollOffset.y + view.height + padding.top < cursorPixel.y + lineHeight)
                    scrollOffset.y = cursorPixel.y - view.height - padding.top + lineHeight;
                if (cursorPixel.y < scrollOffset.y + padding.top)
                    scrollOffset.y = cursorPixel.y - padding.top;
            }
            else
            {
                scrollOffset.y = 0f;
            }
            if (scrollOffset.y > 0f && textSize.y - scrollOffset.y < view.height)
                scrollOffset.y = textSize.y - view.height - padding.top - padding.bottom;
            if (scrollOffset.y < 0f)
                scrollOffset.y = 0f;
        }
    }
}
