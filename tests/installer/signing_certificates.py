"""A throw-away signing certificate for the signing tests of the setup and the MSI."""

import subprocess


def make_signing_certificates(folder):
    """A throw-away root, a code-signing certificate under it in a PKCS#12 file with a password
    file, and a timestamp authority's certificate for osslsigncode's built-in TSA."""
    def openssl(*args):
        subprocess.run(["openssl", *args], cwd=folder, check=True, capture_output=True)

    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "root.key", "-out",
            "root.pem", "-days", "2", "-subj", "/CN=Larkomir Signing Test Root", "-addext",
            "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    for name, usage in (("signer", "codeSigning"), ("tsa", "critical,timeStamping")):
        openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", f"{name}.key", "-out",
                f"{name}.csr", "-subj", f"/CN=Larkomir Test {name}")
        (folder / f"{name}.ext").write_text(
            "basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\n"
            f"extendedKeyUsage={usage}\n")
        openssl("x509", "-req", "-in", f"{name}.csr", "-CA", "root.pem", "-CAkey", "root.key",
                "-CAcreateserial", "-out", f"{name}.pem", "-days", "2", "-extfile", f"{name}.ext")
    (folder / "password").write_text("throw-away")
    openssl("pkcs12", "-export", "-in", "signer.pem", "-inkey", "signer.key", "-certfile",
            "root.pem", "-out", "signer.p12", "-passout", "file:password")
    (folder / "tsa-chain.pem").write_text((folder / "tsa.pem").read_text() +
                                          (folder / "root.pem").read_text())
    openssl("x509", "-in", "root.pem", "-outform", "DER", "-out", "root.der")
    return {
        "LARKOMIR_SIGN_PKCS12": str(folder / "signer.p12"),
        "LARKOMIR_SIGN_PASSWORD_FILE": str(folder / "password"),
        "LARKOMIR_SIGN_TEST_TSA_CERT": str(folder / "tsa-chain.pem"),
        "LARKOMIR_SIGN_TEST_TSA_KEY": str(folder / "tsa.key"),
    }
