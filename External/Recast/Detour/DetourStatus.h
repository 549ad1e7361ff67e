#pragma once

#include <cstdint>

// Every fallible operation of the navigation library answers with a status
// word: one of the three state bits plus detail bits in the low 24 bits.
using dtStatus = std::uint32_t;

inline constexpr dtStatus DT_FAILURE = 0x80000000u;
inline constexpr dtStatus DT_SUCCESS = 0x40000000u;
inline constexpr dtStatus DT_IN_PROGRESS = 0x20000000u;

inline constexpr dtStatus DT_STATUS_DETAIL_MASK = 0x00FFFFFFu;
inline constexpr dtStatus DT_WRONG_MAGIC = 0x00000001u;
inline constexpr dtStatus DT_WRONG_VERSION = 0x00000002u;
inline constexpr dtStatus DT_OUT_OF_MEMORY = 0x00000004u;
inline constexpr dtStatus DT_INVALID_PARAM = 0x00000008u;
inline constexpr dtStatus DT_BUFFER_TOO_SMALL = 0x00000010u;
inline constexpr dtStatus DT_OUT_OF_NODES = 0x00000020u;
inline constexpr dtStatus DT_PARTIAL_RESULT = 0x00000040u;
inline constexpr dtStatus DT_NO_USER_ID = 0x00000080u;

inline bool dtStatusSucceed(dtStatus status) { return (status & DT_SUCCESS) != 0; }
inline bool dtStatusFailed(dtStatus status) { return (status & DT_FAILURE) != 0; }
inline bool dtStatusInProgress(dtStatus status) { return (status & DT_IN_PROGRESS) != 0; }
inline bool dtStatusDetail(dtStatus status, dtStatus detail) { return (status & detail) != 0; }
