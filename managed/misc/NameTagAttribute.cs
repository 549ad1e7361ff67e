using System;

namespace MirunEngine
{
    // One text attached to a script member; nothing reads it at run time but
    // the script itself.
    [AttributeUsage(AttributeTargets.All, AllowMultiple = true)]
    public sealed class NameTagAttribute : Attribute
    {
        string text;

        public NameTagAttribute(string text)
        {
            this.text = text;
        }

        public NameTagAttribute(NameTag tag)
        {
            text = tag.ToString();
        }

        public override string ToString()
        {
            return text;
        }
    }
}
