#!/usr/bin/env python3
"""Checks a signed token with an independent JWT implementation.

Usage: verify_jwt.py TOKEN_FILE PUBLIC_PEM_FILE AUDIENCE
Prints the decoded claims as JSON and exits 0 when the signature and audience hold.
"""
import json
import sys

import jwt


def main():
    token = open(sys.argv[1]).read().strip()
    pem = open(sys.argv[2]).read()
    claims = jwt.decode(token, pem, algorithms=["RS256"], audience=sys.argv[3],
                        options={"verify_exp": False})
    header = jwt.get_unverified_header(token)
    print(json.dumps({"header": header, "claims": claims}))


if __name__ == "__main__":
    main()
