"""The test bootstrapper (tools/test_bootstrapper.cpp) signed with osslsigncode by a code-signing
certificate of a test root, as Microsoft's installers are signed by Microsoft: for the tests that
serve it and, run by the build, for the test setups that carry it.

Run by the build: test_installers.py <test bootstrapper> <signer name> <output folder>
writes into the folder root.der, signed/MicrosoftEdgeWebview2Setup.exe and
signed/MicrosoftEdgeWebView2RuntimeInstallerX64.exe (one signed file under both names), and
unsigned/ the same files as built.
"""

import shutil
import subprocess
import sys
from pathlib import Path

BOOTSTRAPPER_NAME = "MicrosoftEdgeWebview2Setup.exe"
OFFLINE_INSTALLER_NAME = "MicrosoftEdgeWebView2RuntimeInstallerX64.exe"


def make_signed_bootstrapper(folder, bootstrapper, signer, days=2):
    """`bootstrapper` signed by `signer` under a new test root, both made in `folder`; returns the
    signed file (signed/MicrosoftEdgeWebview2Setup.exe) and the root in DER."""
    folder = Path(folder)

    def openssl(*args):
        subprocess.run(["openssl", *args], cwd=folder, check=True, capture_output=True)

    validity = ("-days", str(days))
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "root.key", "-out",
            "root.pem", *validity, "-subj", "/CN=Larkomir Test Root", "-addext",
            "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", "signer.key", "-out", "signer.csr",
            "-subj", f"/CN={signer}")
    (folder / "signer.ext").write_text(
        "basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\n"
        "extendedKeyUsage=codeSigning\n")
    openssl("x509", "-req", "-in", "signer.csr", "-CA", "root.pem", "-CAkey", "root.key",
            "-CAcreateserial", "-out", "signer.pem", *validity, "-extfile", "signer.ext")
    openssl("x509", "-in", "root.pem", "-outform", "DER", "-out", "root.der")
    (folder / "chain.pem").write_text((folder / "signer.pem").read_text() +
                                      (folder / "root.pem").read_text())
    signed = folder / "signed" / BOOTSTRAPPER_NAME
    signed.parent.mkdir(exist_ok=True)
    signed.unlink(missing_ok=True)
    subprocess.run(["osslsigncode", "sign", "-certs", str(folder / "chain.pem"), "-key",
                    str(folder / "signer.key"), "-n", "WebView2 test bootstrapper", "-h", "sha256",
                    "-in", str(bootstrapper), "-out", str(signed)],
                   check=True, capture_output=True)
    return signed, folder / "root.der"


def main(bootstrapper, signer, output):
    folder = Path(output)
    folder.mkdir(parents=True, exist_ok=True)
    # The setups built with them outlive a test run: valid for as long as a build folder lives.
    signed, _ = make_signed_bootstrapper(folder, bootstrapper, signer, days=3650)
    shutil.copyfile(signed, signed.parent / OFFLINE_INSTALLER_NAME)
    unsigned = folder / "unsigned"
    unsigned.mkdir(exist_ok=True)
    for name in (BOOTSTRAPPER_NAME, OFFLINE_INSTALLER_NAME):
        shutil.copyfile(bootstrapper, unsigned / name)


if __name__ == "__main__":
    main(*sys.argv[1:])
