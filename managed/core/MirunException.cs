using System;

namespace MirunEngine
{
    // What native code raises for a script error of the engine's own.
    public class MirunException : Exception
    {
        public MirunException() {}
        public MirunException(string message) : base(message) {}
    }
}
