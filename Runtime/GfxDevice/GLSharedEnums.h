#pragma once

// The GL enums sent by the helpers both GL ES devices share. Their values are the
// same in every GL version, so the helpers need neither version's header.
namespace GLSharedEnums
{
inline constexpr unsigned kColorBufferBit = 0x4000;
inline constexpr unsigned kDepthBufferBit = 0x0100;
inline constexpr unsigned kStencilBufferBit = 0x0400;
inline constexpr unsigned kCullFace = 0x0B44;
inline constexpr unsigned kFront = 0x0404;
inline constexpr unsigned kBack = 0x0405;
inline constexpr unsigned kDepthTest = 0x0B71;
inline constexpr unsigned kPolygonOffsetFill = 0x8037;
inline constexpr unsigned kScissorTest = 0x0C11;
inline constexpr unsigned kBlend = 0x0BE2;
inline constexpr unsigned kTriangles = 0x0004;
inline constexpr unsigned kTriangleStrip = 0x0005;
inline constexpr unsigned kUnsignedShort = 0x1403;
inline constexpr unsigned kRenderbufferBinding = 0x8CA7;
inline constexpr unsigned kRenderbufferInternalFormat = 0x8D44;
inline constexpr unsigned kRenderbuffer = 0x8D41;
inline constexpr unsigned kRGBA4 = 0x8056;
inline constexpr unsigned kRGB5A1 = 0x8057;
inline constexpr unsigned kRGB565 = 0x8D62;
inline constexpr unsigned kRedBits = 0x0D52;
inline constexpr unsigned kGreenBits = 0x0D53;
inline constexpr unsigned kBlueBits = 0x0D54;
inline constexpr unsigned kAlphaBits = 0x0D55;
} // namespace GLSharedEnums
