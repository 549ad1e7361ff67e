/*
 * Keeps the meta flags in force as a stack of running unions, so a nested level inherits the flags
 * of those around it.
 */
#include "Runtime/Serialize/PPtrRemapTransfer.h"

PPtrRemapTransfer::PPtrRemapTransfer(std::uint32_t flags, bool writeBack)
    : m_MetaFlagStack(kMemSerializationTemp), m_Flags(flags), m_WriteBack(writeBack)
{
    m_MetaFlagStack.Reserve(4);
    m_MetaFlagStack.push_back(0);
}

void PPtrRemapTransfer::PushMetaFlag(std::uint32_t metaFlags)
{
    // Pushing 0x40 and then 0x1 gives 0x41; one pop brings back 0x40.
    m_CurrentMetaFlags = metaFlags | m_MetaFlagStack.back();
    m_MetaFlagStack.push_back(m_CurrentMetaFlags);
}

void PPtrRemapTransfer::PopMetaFlag()
{
    // The bottom entry stays: pops match pushes.
    if (m_MetaFlagStack.size() > 1)
        m_MetaFlagStack.SetSize(m_MetaFlagStack.size() - 1);
    m_CurrentMetaFlags = m_MetaFlagStack.back();
}
