namespace MirunEngine
{
    // What a coroutine may yield for the engine to wait on.
    public class YieldInstruction {}
}
