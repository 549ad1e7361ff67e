#pragma once

#include <cstdint>

// The four ways a class's serialized fields are visited. Each class's transfer
// function is a template over these; they share no base on purpose, so a
// field visit is resolved at compile time and never dispatched at run time.
// Object declares one virtual entry per kind, which fixes its virtual table
// before the kinds themselves are built.
class StreamedWriteTransfer;
class StreamedReadTransfer;
class PPtrRemapTransfer;
class TypeTreeTransfer;

// Fixed when a transfer is made; class transfer functions may test them to
// leave fields out. Bits without a name here are handed on untouched.
enum TransferInstructionFlags : std::uint32_t
{
    kNoTransferInstructionFlags = 0,
    // References are stored as (file index, path ID) instead of instance IDs.
    kReferencesAsFileIdentifiers = 0x1,
    // Type trees give no index to nodes declared with kNoIndexMetaFlag.
    kSkipIndexOfUnindexedFields = 0x20,
    // Game object, component and transform links are left out (cloning).
    kSkipHierarchyLinks = 0x4000,
    // The object is read on the loading thread, so references it holds must
    // not load anything themselves.
    kCreatedOnLoadingThread = 0x800000
};

// Describe a field, never the transfer: they change nothing in what the
// streamed kinds do with the bytes.
enum TransferMetaFlags : std::uint32_t
{
    kNoTransferMetaFlags = 0,
    // References to objects that belong with their owner; dependency
    // collection follows only these.
    kOwnedReferenceMetaFlag = 0x40,
    kNoIndexMetaFlag = 0x1000,
    // The stream is padded to 4 bytes after this field.
    kAlignBytesMetaFlag = 0x4000,
    // Something inside this node is followed by padding.
    kAnyChildAlignsMetaFlag = 0x8000,
    // Small value types (vectors, quaternions, float colours) and their members.
    kCompactValueTypeMetaFlag = 0x200000
};
