// kelvo-harness-fetch: fetches addresses the way a shell would, resolving host names through the
// ordinary resolver (over the private /etc/hosts the harness gives it) and trusting only the
// given CA. For each URL it prints "<url> <status> <peer address> <body length>", then the last
// body.
//   kelvo-harness-fetch --cacert CA.pem URL...
#include <curl/curl.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

struct CurlCleanup {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
using CurlPtr = std::unique_ptr<CURL, CurlCleanup>;

size_t append(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

} // namespace

int main(int argc, char** argv) {
    std::string ca;
    std::vector<std::string> urls;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--cacert" && i + 1 < argc)
            ca = argv[++i];
        else
            urls.push_back(arg);
    }
    if (ca.empty() || urls.empty()) {
        std::fputs("usage: kelvo-harness-fetch --cacert CA.pem URL...\n", stderr);
        return 2;
    }
    curl_global_init(CURL_GLOBAL_DEFAULT);
    std::string body;
    int failures = 0;
    for (const auto& url : urls) {
        CurlPtr curl(curl_easy_init());
        body.clear();
        curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl.get(), CURLOPT_CAINFO, ca.c_str());
        curl_easy_setopt(curl.get(), CURLOPT_CAPATH, nullptr);
        curl_easy_setopt(curl.get(), CURLOPT_NOPROXY, "*");
        curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 20L);
        curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, append);
        curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);
        CURLcode rc = curl_easy_perform(curl.get());
        if (rc != CURLE_OK) {
            std::fprintf(stderr, "%s: %s\n", url.c_str(), curl_easy_strerror(rc));
            ++failures;
            continue;
        }
        long status = 0;
        char* ip = nullptr;
        curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
        curl_easy_getinfo(curl.get(), CURLINFO_PRIMARY_IP, &ip);
        std::printf("%s %ld %s %zu\n", url.c_str(), status, ip ? ip : "-", body.size());
    }
    std::printf("\n%s", body.c_str());
    curl_global_cleanup();
    return failures == 0 ? 0 : 1;
}
