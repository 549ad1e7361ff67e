#pragma once

// The four ways a class's serialized fields are visited. Each class's transfer
// function is a template over these; they share no base on purpose, so a
// field visit is resolved at compile time and never dispatched at run time.
// Object declares one virtual entry per kind, which fixes its virtual table
// before the kinds themselves are built.
class StreamedWriteTransfer;
class StreamedReadTransfer;
class PPtrRemapTransfer;
class TypeTreeTransfer;
