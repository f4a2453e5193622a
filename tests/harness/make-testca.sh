#!/bin/sh
# Makes the throw-away certificate authority and the one server certificate of the stand-in
# platform: make-testca.sh OUT_DIR HOSTS_FILE (the openssl program: $OPENSSL, else from PATH)
# The server certificate names every host of HOSTS_FILE explicitly (the shell accepts a verified
# certificate only for the very names it carries) and the wildcards *.kelvo.test, *.example.test.
# Everything is written to a scratch directory first, so a half-made set never looks complete.
set -eu
out=$1
hosts=$2
openssl=${OPENSSL:-openssl}

mkdir -p "$(dirname "$out")"
work=$(mktemp -d "$out.tmp.XXXXXX")
trap 'rm -rf "$work"' EXIT

san=""
for host in $(grep -v -e '^#' -e '^[[:space:]]*$' "$hosts") '*.kelvo.test' '*.example.test'; do
    san="${san:+$san,}DNS:$host"
done

"$openssl" req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -sha256 -days 3650 \
    -subj "/O=Kelvo tests/CN=Kelvo throw-away test CA" \
    -addext "basicConstraints=critical,CA:TRUE" \
    -addext "keyUsage=critical,keyCertSign,cRLSign" \
    -keyout "$work/ca.key" -out "$work/ca.pem" 2>/dev/null

"$openssl" req -new -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -sha256 \
    -subj "/O=Kelvo tests/CN=app.kelvo.test" \
    -keyout "$work/server.key" -out "$work/server.csr" 2>/dev/null

cat >"$work/server.ext" <<EXT
basicConstraints=critical,CA:FALSE
keyUsage=critical,digitalSignature
extendedKeyUsage=serverAuth
subjectKeyIdentifier=hash
authorityKeyIdentifier=keyid
subjectAltName=$san
EXT

"$openssl" x509 -req -sha256 -days 825 -in "$work/server.csr" -CA "$work/ca.pem" \
    -CAkey "$work/ca.key" -set_serial "0x$("$openssl" rand -hex 16)" \
    -extfile "$work/server.ext" -out "$work/server.pem" 2>/dev/null

"$openssl" verify -CAfile "$work/ca.pem" "$work/server.pem" >/dev/null
chmod 600 "$work/ca.key" "$work/server.key"

mkdir -p "$out"
for f in ca.key server.key server.pem ca.pem; do
    mv -f "$work/$f" "$out/$f"
done
