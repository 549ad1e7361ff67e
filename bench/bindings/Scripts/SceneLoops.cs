using System;
using System.Runtime.CompilerServices;
using MirunEngine;
using Object = MirunEngine.Object;

// Loops over a game object's components and messages, each against a loop of
// an empty internal call of the same shape.
static class SceneLoops
{
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern Object EmptyObjectGetter(Object target);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern Object EmptyTypeSearch(Object target, Type type);

    // The main road's game object: an animation, a light and one listening script.
    public static Component MakeCharacter()
    {
        GameObject character = new GameObject("Character", typeof(Animation), typeof(Light), typeof(Talker));
        return character.transform;
    }

    public static int ReadAnimation(Component target, int count)
    {
        int found = 0;
        for (int i = 0; i < count; ++i)
        {
            if ((object)target.animation != null)
                ++found;
        }
        return found;
    }

    public static int ReadEmptyObject(Component target, int count)
    {
        int found = 0;
        for (int i = 0; i < count; ++i)
        {
            if ((object)EmptyObjectGetter(target) != null)
                ++found;
        }
        return found;
    }

    public static int FindLight(Component target, int count)
    {
        GameObject owner = target.gameObject;
        Type light = typeof(Light);
        int found = 0;
        for (int i = 0; i < count; ++i)
        {
            if ((object)owner.GetComponent(light) != null)
                ++found;
        }
        return found;
    }

    public static int FindEmpty(Component target, int count)
    {
        GameObject owner = target.gameObject;
        Type light = typeof(Light);
        int found = 0;
        for (int i = 0; i < count; ++i)
        {
            if ((object)EmptyTypeSearch(owner, light) != null)
                ++found;
        }
        return found;
    }

    public static int SendTalk(Component target, int count)
    {
        GameObject owner = target.gameObject;
        for (int i = 0; i < count; ++i)
            owner.SendMessage("Talk");
        return count;
    }
}

public class Talker : MonoBehaviour
{
    void Talk() {}
}
