// Owning pointers for libcurl's handles.
#pragma once

#include <curl/curl.h>

#include <memory>

namespace kelvo::signin {

struct CurlEasyCleanup {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlEasyPtr = std::unique_ptr<CURL, CurlEasyCleanup>;

// Frees the whole chain, so the pointer must hold the list's head. post_json releases the old head
// before it takes the one curl_slist_append returns.
struct CurlSlistFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlSlistPtr = std::unique_ptr<curl_slist, CurlSlistFree>;

} // namespace kelvo::signin
