using System;
using System.IO;
using System.Runtime.CompilerServices;
using System.Text;

namespace MirunEngine
{
    // Console output of scripts, written to the engine console as it comes.
    public sealed class MirunLogWriter : TextWriter
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void WriteStringToMirunLog(string text);

        public static void InstallAsConsoleOutput()
        {
            Console.SetOut(new MirunLogWriter());
        }

        public override Encoding Encoding
        {
            get { return Encoding.UTF8; }
        }

        public override void Write(char value)
        {
            WriteStringToMirunLog(value.ToString());
        }

        public override void Write(string text)
        {
            WriteStringToMirunLog(text);
        }
    }
}
