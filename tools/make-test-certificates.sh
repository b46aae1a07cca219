#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the TLS fixtures of the tests and benchmarks in tests/support/tls: a test
# certificate authority, a server certificate it signs for the host names the tests
# and the example gateways use, a self-signed certificate for the same names that
# nobody trusts, and one the authority signs that names gateway.test and 127.0.0.1
# only in its subject's common names, without subjectAltName, which browsers and the
# program refuse. ECDSA P-256 keys, valid for a hundred years. The authority's key is
# not kept: run this again to make a new set.
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/tests/support/tls"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
names="DNS:localhost,DNS:gateway.test,DNS:sms.ru,DNS:api.twilio.com,DNS:api.telnyx.com,DNS:*.wild.test,IP:127.0.0.1"
days=36500

openssl ecparam -name prime256v1 -genkey -noout -out "$work/ca.key"
openssl req -x509 -new -key "$work/ca.key" -sha256 -days "$days" -subj "/CN=Zelvano test CA" \
  -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
  -out "$out/test-ca.pem"

openssl ecparam -name prime256v1 -genkey -noout -out "$out/server.key"
openssl req -new -key "$out/server.key" -subj "/CN=gateway.test" -out "$work/server.csr"
printf 'subjectAltName=%s\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' "$names" > "$work/ext"
openssl x509 -req -in "$work/server.csr" -CA "$out/test-ca.pem" -CAkey "$work/ca.key" -CAcreateserial -CAserial "$work/ca.srl" \
  -days "$days" -sha256 -extfile "$work/ext" -out "$out/server.pem"

openssl ecparam -name prime256v1 -genkey -noout -out "$out/untrusted.key"
openssl req -x509 -new -key "$out/untrusted.key" -sha256 -days "$days" -subj "/CN=gateway.test" \
  -addext "subjectAltName=$names" -out "$out/untrusted.pem"

openssl ecparam -name prime256v1 -genkey -noout -out "$out/no-alt-names.key"
openssl req -new -key "$out/no-alt-names.key" -subj "/CN=gateway.test/CN=127.0.0.1" -out "$work/no-alt-names.csr"
printf 'basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' > "$work/no-alt-names.ext"
openssl x509 -req -in "$work/no-alt-names.csr" -CA "$out/test-ca.pem" -CAkey "$work/ca.key" -CAserial "$work/ca.srl" \
  -days "$days" -sha256 -extfile "$work/no-alt-names.ext" -out "$out/no-alt-names.pem"
