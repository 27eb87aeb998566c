"""Headless Chromium driven by Selenium, as the designer's browser test and the README's
screenshot use it. The network is loopback only: Chromium is kept from reaching out."""

import shutil
import sys
import tempfile

SKIP_STATUS = 77  # CTest's SKIP_RETURN_CODE


def missing_reason():
    """Why a real browser cannot run here, or None."""
    for tool in ("chromium", "chromedriver"):
        if not shutil.which(tool):
            return f"{tool} is not installed (Debian: chromium, chromium-driver)"
    try:
        import selenium  # noqa: F401
    except ImportError:
        return "selenium is not installed (Debian: python3-selenium)"
    return None


def skip_unless_browser():
    reason = missing_reason()
    if reason:
        print(f"SKIPPED: {reason}")
        sys.exit(SKIP_STATUS)


def start(width=1400, height=1000, accept_language=None):
    """A headless Chromium with a fresh profile, asking for pages in accept_language
    ("fr") when given; the caller quits it. The profile folder is removed with the
    returned handle."""
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service

    profile = tempfile.TemporaryDirectory(prefix="plate-chromium-")
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium")
    for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                 "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync",
                 "--disable-dev-shm-usage", f"--window-size={width},{height}",
                 f"--user-data-dir={profile.name}"):
        options.add_argument(flag)
    if accept_language:
        options.add_argument(f"--accept-lang={accept_language}")
    driver = webdriver.Chrome(service=Service(shutil.which("chromedriver")), options=options)
    driver.set_page_load_timeout(30)
    driver.set_script_timeout(30)
    return driver, profile
