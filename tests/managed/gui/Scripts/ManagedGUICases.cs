using System;
using System.Collections;
using MirunEngine;

// The GUI skin on a live skin object.
static class ManagedGUICases
{
    static GUIStyle Named(string name)
    {
        GUIStyle style = new GUIStyle();
        style.name = name;
        return style;
    }

    public static void SkinsFindStylesByLowerCaseName(GUISkin skin)
    {
        int count = 0;
        foreach (GUIStyle style in skin)
            ++count;
        Check.Equal(20, count, "a new skin's styles");
        Check.Equal(1, skin.customStyles.Length, "one empty custom slot");
        Check.Equal("box", skin.box.name, "the slot's name");
        Check.That(ReferenceEquals(skin.FindStyle("BOX"), skin.box), "a slot by name");

        GUIStyle myBox = Named("MyBox");
        GUIStyle box = Named("Box");
        GUIStyle later = Named("mybox");
        skin.customStyles = new GUIStyle[] { myBox, null, box };
        Check.That(ReferenceEquals(skin.FindStyle("mybox"), myBox), "lower case");
        Check.That(ReferenceEquals(skin.FindStyle("MYBOX"), myBox), "upper case");
        Check.That(ReferenceEquals(skin.FindStyle("box"), box), "a custom style replaces a slot");
        skin.customStyles = new GUIStyle[] { myBox, later };
        Check.That(ReferenceEquals(skin.FindStyle("MyBox"), later), "a later custom style replaces an earlier one");
        Check.That(skin.FindStyle("none") == null, "a missing style");
        Check.That(skin.FindStyle(null) == null, "no name");

        skin.settings.cursorFlashSpeed = 0f;
        Check.Equal(0f, skin.settings.cursorFlashSpeed, "no blinking");
        skin.settings.cursorFlashSpeed = -1f;
        Check.Equal(2f, skin.settings.cursorFlashSpeed, "the platform's blink period");
    }

    // Logs one warning naming the style, the skin and the event type.
    public static void MissingStylesDrawInTheErrorStyle(GUISkin skin)
    {
        Event.current = new Event();
        Event.current.rawType = EventType.Repaint;
        try
        {
            GUIStyle found = skin.GetStyle("Nothing");
            Check.That(ReferenceEquals(found, GUISkin.errorStyle), "the error style");
            Check.That(found.stretchHeight, "stretches");
            Check.Equal(new Color(1f, 0f, 0f, 1f), found.normal.textColor, "red text");
        }
        finally
        {
            Event.current = null;
        }
    }

    public static void DestroyedSkinsFindNothing(GUISkin skin)
    {
        Check.That(skin.FindStyle("box") == null, "find");
        Check.That(ReferenceEquals(skin.GetStyle("box"), GUISkin.errorStyle), "get");
    }

    // Copies own their texts; the collector frees each once (the leak
    // checker of the address-sanitised build sees the rest).
    public static void EventTextsSurviveCopiesAndCollections(int count)
    {
        Event kept = new Event();
        for (int i = 0; i < count; ++i)
        {
            Event evt = new Event();
            evt.commandName = "Command " + (i % 7);
            Event copy = new Event(evt);
            if (i % 3 == 0)
                copy.commandName = null;
            if (i % 5 == 0)
                kept = copy;
            if (i % 10000 == 0)
            {
                GC.Collect();
                GC.WaitForPendingFinalizers();
            }
        }
        Check.That(kept.commandName == "" || kept.commandName.StartsWith("Command "), "the kept copy's text");
        GC.Collect();
        GC.WaitForPendingFinalizers();
    }

    public static void CurrentSkinNamesStyles(GUISkin skin)
    {
        skin.MakeCurrent();
        GUIStyle style = "BUTTON";
        Check.That(ReferenceEquals(style, skin.button), "a style named in the current skin");
    }
}

// What the scripted-component fixture clears before each test.
static class CallLog
{
    public static string Calls = "";
}

// A script whose GUI code reads the current event and takes it.
public class EventTaker : MonoBehaviour
{
    public static string seen = "";

    void OnGUI()
    {
        Event evt = Event.current;
        seen = evt.type + " " + evt.mousePosition.x + "," + evt.mousePosition.y + " " + evt.keyCode;
        evt.Use();
    }
}

// A script whose GUI code leaves its pass early.
public class EarlyLeaver : MonoBehaviour
{
    public static bool ended;

    void OnGUI()
    {
        ended = false;
        GUIUtility.ExitGUI();
        ended = true;
    }
}
