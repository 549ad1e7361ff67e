using System;
using System.Reflection;
using System.Runtime.CompilerServices;
using MirunEngine;

// The GUI's event, clip, gizmo and content members against recording
// internal calls. Cases that touch the GUI's static state put it back.
static class GUIForwarding
{
    static void ResetGUIState()
    {
        Event.current = null;
        GUI.controlsEnabled = true;
        GUIUtility.hotControlID = 0;
        typeof(GUIUtility).GetMethod("Internal_SetKeyboardControl", BindingFlags.Static | BindingFlags.NonPublic).Invoke(null, new object[] { 0 });
    }

    static Event Stored(EventType type)
    {
        Event evt = new Event();
        evt.rawType = type;
        return evt;
    }

    // Events

    static void ExpectKey(string description, int type, int keyCode, int character, int modifiers)
    {
        Event evt = Event.EventFromKeyDescription(description);
        string what = "\"" + description + "\" ";
        Check.Equal(type, (int)evt.rawType, what + "type");
        Check.Equal(keyCode, (int)evt.keyCode, what + "key code");
        Check.Equal(character, (int)evt.character, what + "character");
        Check.Equal(modifiers, (int)evt.modifiers, what + "modifiers");
    }

    // Logs three times: for "#", "nosuchkey" and "97".
    public static void KeyDescriptions()
    {
        ExpectKey("^a", 4, 97, 0, 2);
        ExpectKey("a", 4, 97, 97, 0);
        ExpectKey("#", 4, 0, 0, 1);
        ExpectKey("", 4, 0, 0, 0);
        ExpectKey(null, 4, 0, 0, 0);
        ExpectKey("%&^#x", 4, 120, 0, 15);
        ExpectKey("RETURN", 4, 13, 10, 0);
        ExpectKey("#f15", 4, 296, 0, 65);
        ExpectKey("f1", 4, 282, 0, 64);
        ExpectKey("up", 4, 273, 0, 64);
        ExpectKey("left", 4, 276, 0, 64);
        ExpectKey("right", 4, 275, 0, 64);
        ExpectKey("pgup", 4, 280, 0, 64);
        ExpectKey("page down", 4, 281, 0, 64);
        ExpectKey("tab", 4, 9, 0, 0);
        ExpectKey("space", 4, 32, 32, 0);
        ExpectKey("enter", 4, 271, 10, 0);
        ExpectKey("[=]", 4, 61, 61, 0);
        ExpectKey("[-]", 4, 269, 45, 0);
        ExpectKey("escape", 4, 27, 0, 0);
        for (int digit = 0; digit <= 9; ++digit)
            ExpectKey("[" + digit + "]", 4, 256 + digit, '0' + digit, 0);
        // A long name that is not in the table is a key code name.
        ExpectKey("KeypadMultiply", 4, 268, 0, 0);
        ExpectKey("nosuchkey", 4, 0, 0, 0);
        // Numbers and lists are not key names.
        Check.Equal(0, (int)Event.EventFromKeyDescription("#97").keyCode, "a number");
    }

    public static int KeyDescriptionFuzz(int count)
    {
        System.Random random = new System.Random(7);
        int unnamed = 0;
        for (int i = 0; i < count; ++i)
        {
            char[] text = new char[random.Next(0, 12)];
            for (int c = 0; c < text.Length; ++c)
                text[c] = (char)random.Next(1, 0x3000);
            Event evt = Event.EventFromKeyDescription(new string(text));
            Check.Equal(EventType.KeyDown, evt.rawType, "always a key-down event");
            if (evt.keyCode == KeyCode.None)
                ++unnamed;
        }
        return unnamed;
    }

    // The types of the current event with clipping enabled as scripted.
    public static void FilteredTypes(bool clipping)
    {
        try
        {
            Event other = Stored(EventType.MouseDown);
            GUI.controlsEnabled = false;
            Check.Equal(EventType.MouseDown, other.type, "an event that is not current");
            int[] disabled = { 11, 11, 11, 11, 11, 11, 11, 7, 8, 11, 11, 11, 12 };
            for (int type = 0; type <= 12; ++type)
            {
                Event.current = Stored((EventType)type);
                Check.Equal(disabled[type], (int)Event.current.type, "GUI disabled, type " + type);
            }
            Event.current = Stored(EventType.MouseDown);
            Event.current.Use();
            Check.Equal(EventType.Used, Event.current.type, "used while disabled");
            GUI.controlsEnabled = true;
            for (int type = 0; type <= 12; ++type)
            {
                Event.current = Stored((EventType)type);
                bool hidden = !clipping && (type == 0 || type == 1 || type == 9 || type == 10);
                Check.Equal(hidden ? 11 : type, (int)Event.current.type, "GUI enabled, type " + type);
            }
        }
        finally
        {
            ResetGUIState();
        }
    }

    // Clipping disabled: only the controls that own the input see it.
    public static void TypesForControl()
    {
        try
        {
            Event.current = Stored(EventType.MouseDown);
            Check.Equal(EventType.Ignore, Event.current.GetTypeForControl(5), "no hot control: the filtered type");
            GUIUtility.hotControlID = 5;
            GUIUtility.keyboardControlID = 6;
            Check.Equal(EventType.MouseDown, Event.current.GetTypeForControl(5), "a press for the hot control");
            Check.Equal(EventType.Ignore, Event.current.GetTypeForControl(6), "a press for another");
            Event.current = Stored(EventType.KeyDown);
            Check.Equal(EventType.KeyDown, Event.current.GetTypeForControl(6), "a key for the keyboard control");
            Check.Equal(EventType.KeyDown, Event.current.GetTypeForControl(5), "a key for the hot control");
            Check.Equal(EventType.Ignore, Event.current.GetTypeForControl(7), "a key for another");
            Event.current = Stored(EventType.Repaint);
            Check.Equal(EventType.Repaint, Event.current.GetTypeForControl(7), "a repaint for any control");
            GUI.controlsEnabled = false;
            Event.current = Stored(EventType.MouseUp);
            Check.Equal(EventType.Ignore, Event.current.GetTypeForControl(5), "disabled: not even the hot control");
        }
        finally
        {
            ResetGUIState();
        }
    }

    public static void ModifiersAndFixedMembers()
    {
        Event evt = new Event();
        evt.modifiers = (EventModifiers)0x6F;
        evt.capsLock = true;
        Check.Equal(0x7F, (int)evt.modifiers, "caps lock set");
        evt.capsLock = false;
        Check.Equal(0x6F, (int)evt.modifiers, "caps lock cleared");
        evt.shift = false;
        evt.numeric = false;
        Check.Equal(0x4E, (int)evt.modifiers, "shift and numeric cleared");
        Check.That(evt.functionKey && evt.control && evt.alt && evt.command, "the other bits");
        Check.That(!typeof(Event).GetProperty("functionKey").CanWrite, "the function key is read only");
        evt.pointerRay = new Ray(new Vector3(5f, 5f, 5f), new Vector3(1f, 0f, 0f));
        Check.Equal(new Vector3(0f, 1f, 0f), evt.pointerRay.origin, "ray origin");
        Check.Equal(new Vector3(0f, 1f, 0f), evt.pointerRay.direction, "ray direction");
    }

    static Event PointerAt(float x)
    {
        Event evt = Stored(EventType.MouseDown);
        evt.mousePosition = new Vector2(x, 2f);
        return evt;
    }

    public static void HashAndEquality()
    {
        Event key = Event.EventFromKeyDescription("^a");
        Check.Equal(97 * 37 | 2, key.GetHashCode(), "a key's hash");
        Check.Equal(unchecked(new Vector2(1f, 2f).GetHashCode() * 37), PointerAt(1f).GetHashCode(), "a pointer's hash");
        Check.Equal(37, Stored(EventType.Repaint).GetHashCode(), "another event's hash");
        Check.That(PointerAt(1f).Equals(PointerAt(1f + 1e-6f)), "pointers 1e-6 apart");
        Check.That(!PointerAt(1f).Equals(PointerAt(1f + 1e-4f)), "pointers 1e-4 apart");
        Check.That(key.Equals(Event.EventFromKeyDescription("^A")), "same key and modifiers");
        Check.That(!key.Equals(Event.EventFromKeyDescription("a")), "other modifiers");
        Check.That(!key.Equals(null), "null");
        Check.That(!key.Equals("^a"), "another class");
        Check.That(key.Equals(key), "itself");
        Check.That(!Stored(EventType.Repaint).Equals(Stored(EventType.Repaint)), "repaints are never equal");
        Check.Equal("Event:KeyDown   Modifiers:Control   KeyCode:A", key.ToString(), "a key without a character");
        Check.Equal("Event:KeyDown   Character:97   Modifiers:None   KeyCode:A",
                    Event.EventFromKeyDescription("a").ToString(), "a key with a character");
        Check.Equal("Event:MouseDown   Position:(1.0, 2.0) Modifiers:None", PointerAt(1f).ToString(), "a pointer");
        Check.Equal("Event:Layout", Stored(EventType.Layout).ToString(), "another event");
    }

    public static void SetCommandName(object evt) { ((Event)evt).commandName = "x"; }
    public static void ReadCommandName(object evt) { GC.KeepAlive(((Event)evt).commandName); }
    public static void CopyEvent(object evt) { GC.KeepAlive(new Event((Event)evt)); }

    [MethodImpl(MethodImplOptions.NoInlining)]
    static void MakeNamedEvents(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            Event evt = new Event();
            evt.commandName = "c";
            GC.KeepAlive(new Event(evt));
        }
    }

    public static void DropNamedEvents(int count)
    {
        MakeNamedEvents(count);
        GC.Collect();
        GC.WaitForPendingFinalizers();
        GC.Collect();
        GC.WaitForPendingFinalizers();
    }

    // Clips

    public static void PushDuringRepaint(object evt)
    {
        try
        {
            Event.current = (Event)evt;
            GUIClip.Push(new Rect(1f, 2f, 3f, 4f));
        }
        finally
        {
            ResetGUIState();
        }
    }

    public static void PushScrolled(object evt)
    {
        try
        {
            Event.current = (Event)evt;
            GUIClip.Push(new Rect(1f, 2f, 3f, 4f), new Vector2(5f, 6f));
        }
        finally
        {
            ResetGUIState();
        }
    }

    public static void ReadAbsoluteMouse() { GC.KeepAlive(GUIClip.absoluteMousePosition); }
    public static void SetAbsoluteScroll() { GUIClip.absoluteGUIScroll = new Vector2(1f, 2f); }
    public static void ClipPoint() { GUIClip.Clip(new Vector2(1f, 2f)); }
    public static void UnclipRect() { GUIClip.Unclip(new Rect(1f, 2f, 3f, 4f)); }

    // Gizmos

    public static void DrawRay() { Gizmos.DrawRay(new Vector3(1f, 2f, 3f), new Vector3(0f, 0f, 5f)); }
    public static void DrawRayOfARay() { Gizmos.DrawRay(new Ray(new Vector3(1f, 2f, 3f), new Vector3(0f, 0f, 5f))); }
    public static void DrawIcon() { Gizmos.DrawIcon(new Vector3(1f, 2f, 3f), "n"); }
    public static void DrawTexture(object texture) { Gizmos.DrawGUITexture(new Rect(1f, 2f, 3f, 4f), (Texture)texture); }
    public static void DrawTextureBorders(object texture) { Gizmos.DrawGUITexture(new Rect(1f, 2f, 3f, 4f), (Texture)texture, 1, 2, 3, 4); }
    public static void DrawTextureMaterial(object texture, object material)
    {
        Gizmos.DrawGUITexture(new Rect(1f, 2f, 3f, 4f), (Texture)texture, (Material)material);
    }
    public static void ReadColor() { GC.KeepAlive(Gizmos.color); }

    // Contents and style records

    public static void Contents()
    {
        Check.Equal(0, new GUIContentItem().ControlHash(), "empty text");
        Check.Equal(0, new GUIContentItem((string)null).ControlHash(), "no text");
        Check.Equal(unchecked("abc".GetHashCode() * 37), new GUIContentItem("abc").ControlHash(), "a text");
        GUIContentItem blank = new GUIContentItem((Texture)null);
        Check.That(blank.text == "" && blank.tooltip == "" && blank.image == null, "starts empty");
        GUIContentItem full = new GUIContentItem("t", (Texture)null, "tip");
        GUIContentItem copy = new GUIContentItem(full);
        Check.That(copy != full && copy.text == "t" && copy.tooltip == "tip", "the copy");
        Check.Equal("", GUIContentItem.noneContent.text, "none");

        GUIContentItem first = GUIContentItem.Temp("a");
        first.tooltip = "kept";
        GUIContentItem second = GUIContentItem.Temp("b");
        Check.That(ReferenceEquals(first, second), "one shared content");
        Check.Equal("b", second.text, "the later text");
        Check.Equal("kept", second.tooltip, "other fields stay");
        Check.That(!ReferenceEquals(GUIContentItem.Temp("a"), GUIContentItem.Temp("a", null)), "one per kind");
        GUIContentItem[] many = GUIContentItem.TempArray(new string[] { "x", "y" });
        Check.That(many.Length == 2 && many[1].text == "y" && !ReferenceEquals(many[0], many[1]), "new contents");
        first.tooltip = "";
    }

    public static void Offsets()
    {
        EdgeOffsets offsets = new EdgeOffsets(1, 2, 3, 4);
        Rect r = new Rect(10.5f, 20f, 30f, 40.25f);
        Check.Equal(r, offsets.Remove(offsets.Add(r)), "remove after add");
        Check.Equal(new Rect(9.5f, 17f, 33f, 47.25f), offsets.Add(r), "add");
        Check.Equal(3, offsets.horizontal, "horizontal");
        Check.Equal(7, offsets.vertical, "vertical");
        Check.Equal("EdgeOffsets (l:1 r:2 t:3 b:4)", offsets.ToString(), "text");
        EdgeOffsets other = new EdgeOffsets();
        other.Assign(offsets);
        other.left = 9;
        Check.Equal(1, offsets.left, "an unowned record changes only itself");
        StyleStateRecord state = new StyleStateRecord();
        Check.Equal(new Color(0f, 0f, 0f, 1f), state.textColor, "opaque black");
        state.textColor = new Color(1f, 0f, 0f, 1f);
        StyleStateRecord copied = new StyleStateRecord();
        copied.Assign(state);
        Check.Equal(new Color(1f, 0f, 0f, 1f), copied.textColor, "assigned");
    }

    static void Own(object record, GUIStyle style)
    {
        record.GetType().GetField("owner", BindingFlags.NonPublic | BindingFlags.Instance).SetValue(record, style);
    }

    // Six changes of owned records, each one refresh of the style's cache.
    public static void OwnedRecordsRefresh(object style)
    {
        StyleStateRecord state = new StyleStateRecord();
        EdgeOffsets offsets = new EdgeOffsets();
        Own(state, (GUIStyle)style);
        Own(offsets, (GUIStyle)style);
        state.textColor = new Color(1f, 1f, 1f, 1f);
        state.background = null;
        state.Assign(new StyleStateRecord());
        offsets.left = 1;
        offsets.bottom = 2;
        offsets.Assign(new EdgeOffsets());
    }
}

// Images inside a paint pass, with an orange tint.
static class ImageDrawing
{
    static void InPaintPass(Action draw)
    {
        FieldInfo inside = typeof(GUIUtility).GetField("s_InsideGUIPass", BindingFlags.Static | BindingFlags.NonPublic);
        FieldInfo tint = typeof(GUI).GetField("s_TintColor", BindingFlags.Static | BindingFlags.NonPublic);
        Event.current = new Event();
        Event.current.rawType = EventType.Repaint;
        inside.SetValue(null, true);
        tint.SetValue(null, new Color(1f, 0.5f, 0f, 1f));
        try
        {
            draw();
        }
        finally
        {
            tint.SetValue(null, new Color(1f, 1f, 1f, 1f));
            inside.SetValue(null, false);
            Event.current = null;
        }
    }

    public static void CropToTheTexturesOwnAspect(Texture texture)
    {
        InPaintPass(() => GUI.ShowImage(new Rect(0f, 0f, 100f, 100f), texture, ImageFit.CropToFill));
    }

    public static void BlitARegion(Texture texture)
    {
        InPaintPass(() => GUI.ShowImageRegion(new Rect(1f, 2f, 3f, 4f), texture, new Rect(0.5f, 0.5f, 0.25f, 0.25f), false));
    }

    public static void AnUnknownFitDrawsNothing(Texture texture)
    {
        InPaintPass(() => GUI.ShowImage(new Rect(0f, 0f, 100f, 100f), texture, (ImageFit)3, true, 2f));
    }
}
