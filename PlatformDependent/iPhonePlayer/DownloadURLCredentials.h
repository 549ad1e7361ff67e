#pragma once

#include <string>

// The user name and password a download URL carries ("scheme://user:password@host...").
struct DownloadURLCredentials
{
    std::string user;
    std::string password;
};

// Takes "user:password@" out of url's authority and answers the two fields,
// each cut to 255 bytes (a longer user name leaves the password empty). A URL
// whose first at sign does not end such a part (one in the path, query or
// fragment, user information without a colon, no "://") stays as it is and
// carries no credentials.
DownloadURLCredentials TakeCredentialsFromURL(std::string& url);
