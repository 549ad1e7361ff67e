/*
 * Builds an HTML page as a string, with the address escaped and the frame's size written as whole
 * numbers.
 */
#include "app/screens/UIWebViewYoutube.h"

#include <cstdio>

namespace quorva {

namespace {

std::string escapedAttribute(const std::string& text)
{
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        // Each input character is looked at once, so the ampersand of an entity just added is not
        // escaped again.
        case '&': escaped += "&amp;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&#39;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

std::string wholePoints(float value)
{
    char text[32];
    // Rounds instead of cutting: 320.6 becomes "321".
    std::snprintf(text, sizeof text, "%0.0f", double(value));
    return text;
}

}  // namespace

std::string embedYoutubePlayer(const std::string& url, ui::Rect frame)
{
    return "<html><head></head><body style=\"margin:0\">"
           "<embed id=\"yt\" src=\"" +
           escapedAttribute(url) + "\" type=\"application/x-shockwave-flash\" width=\"" + wholePoints(frame.width()) +
           "\" height=\"" + wholePoints(frame.height()) + "\"></embed></body></html>";
}

}  // namespace quorva
