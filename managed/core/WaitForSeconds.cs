namespace MirunEngine
{
    // The scripting host reads the seconds when a coroutine yields this; any
    // value is kept as given, zero and negative ones included.
    public sealed class WaitForSeconds : YieldInstruction
    {
#pragma warning disable 414
        float m_Seconds;
#pragma warning restore 414

        public WaitForSeconds(float seconds)
        {
            m_Seconds = seconds;
        }
    }
}
