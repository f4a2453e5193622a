#include "signin/net/extra_ca.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <memory>

namespace kelvo::signin {

namespace {

struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct X509Free {
    void operator()(X509* cert) const { X509_free(cert); }
};

CURLcode add_to_store(CURL*, void* ssl_ctx, void* path) {
    std::unique_ptr<BIO, BioFree> file(BIO_new_file(static_cast<const char*>(path), "r"));
    if (!file)
        return CURLE_SSL_CACERT_BADFILE;
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(ssl_ctx));
    int added = 0;
    while (std::unique_ptr<X509, X509Free> cert{
        PEM_read_bio_X509(file.get(), nullptr, nullptr, nullptr)}) {
        // A certificate the system store holds already is no failure.
        X509_STORE_add_cert(store, cert.get());
        ++added;
    }
    // The end of the file leaves a "no start line" error behind, which would be taken for the
    // cause of a later TLS failure.
    ERR_clear_error();
    return added > 0 ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
}

} // namespace

bool trust_extra_ca(CURL* handle, const char* path) {
    return curl_easy_setopt(handle, CURLOPT_SSL_CTX_FUNCTION, add_to_store) == CURLE_OK &&
           curl_easy_setopt(handle, CURLOPT_SSL_CTX_DATA, const_cast<char*>(path)) == CURLE_OK;
}

} // namespace kelvo::signin
