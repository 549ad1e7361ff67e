namespace MirunEngine
{
    // Resumes the coroutine once the frame has been drawn.
    public sealed class WaitForEndOfFrame : YieldInstruction {}
}
