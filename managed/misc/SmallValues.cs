namespace MirunEngine
{
}
