"""Takes the README's pictures of the designer: the page in headless Chromium with a place
chosen in its box, once the preview shows it; with --phone, the top of the page on a
phone's screen, 390 by 844 CSS pixels; with --shadow, the shadow at 15:00 on 21 June.
    PLATE_PROGRAM=build/src/plate/umbrastellacorn-plate python3 screenshot.py docs/designer.png
    PLATE_PROGRAM=... python3 screenshot.py --phone docs/designer-phone.png
    PLATE_PROGRAM=... python3 screenshot.py --shadow docs/designer-shadow.png"""

import sys

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.select import Select
from selenium.webdriver.support.ui import WebDriverWait

import browser
from plate_server import Server

CHOSEN = {"lines": "half", "date-lines": "zodiac"}


def show_shadow(driver):
    """The shadow at 15:00 on 21 June over the preview, once it is drawn there."""
    driver.execute_script(
        "const d = document.getElementById('shadow-date'); d.value = '2026-06-21';"
        "d.dispatchEvent(new Event('change'));")
    WebDriverWait(driver, 20).until(lambda d: d.execute_script(
        "return document.querySelector('#preview #live-shadow line') !== null"))
    driver.execute_script(
        "const s = document.getElementById('shadow-slider'); s.value = 900;"
        "s.dispatchEvent(new Event('input'));")


def main(path, phone=False, shadow=False):
    browser.skip_unless_browser()
    with Server() as server:
        driver, profile = browser.start(1280, 1050)
        try:
            if phone:
                driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                    "width": 390, "height": 844, "deviceScaleFactor": 1, "mobile": True})
            driver.get(server.url)
            for element_id, value in CHOSEN.items():
                Select(driver.find_element(By.ID, element_id)).select_by_value(value)
            # Paris from the place box: its site and its zone, with both rings.
            driver.find_element(By.ID, "place-search").send_keys("Paris, France")
            WebDriverWait(driver, 20).until(lambda d: d.find_elements(
                By.CSS_SELECTOR, "#place-suggestions li"))
            driver.find_element(By.ID, "place-search").send_keys(Keys.ARROW_DOWN, Keys.ENTER)
            WebDriverWait(driver, 20).until(lambda d: d.execute_script(
                "return document.querySelector('#preview svg #line-1330') !== null"
                " && document.getElementById('status').textContent.startsWith('Up to date')"
                " && document.querySelector('#preview svg').textContent.includes('Paris, France')"))
            if shadow:
                show_shadow(driver)
            driver.execute_script("document.activeElement.blur()")  # no focus ring in the picture
            driver.execute_script("window.scrollTo(0, 0)")
            driver.save_screenshot(path)
        finally:
            driver.quit()
            profile.cleanup()


if __name__ == "__main__":
    main(sys.argv[-1], phone="--phone" in sys.argv[1:-1], shadow="--shadow" in sys.argv[1:-1])
