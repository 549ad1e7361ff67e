#include "External/glazier/Library/ShaderPass.h"

namespace Glazier
{
void Pass::Release()
{
    if (--m_RefCount == 0)
        delete this;
}
} // namespace Glazier
