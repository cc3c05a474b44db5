# Who ships Tessarn and where it lives, for the package and the AppStream
# metadata. Distributors set these to their own when configuring.
set(TESSARN_APP_ID "org.example.tessarn" CACHE STRING
    "AppStream component id (reverse domain name)")
set(TESSARN_HOMEPAGE "https://tessarn.example.org/" CACHE STRING "Project home page")
set(TESSARN_SCREENSHOT_URL "https://tessarn.example.org/window.png" CACHE STRING
    "Where the window's screenshot (docs/window.png) is published")
set(TESSARN_MAINTAINER "Tessarn maintainers <maintainers@tessarn.example.org>" CACHE STRING
    "Package maintainer, as name <address>")
# SPDX expression of the licence the program is offered under; none is granted yet.
set(TESSARN_LICENSE "LicenseRef-proprietary" CACHE STRING "SPDX licence expression")
# The package's machine-readable copyright file: who holds the copyright (years
# and names) and the licence's text, or where it is found.
string(SUBSTRING "${TESSARN_RELEASE_DATE}" 0 4 tessarn_release_year)
set(TESSARN_COPYRIGHT "${tessarn_release_year} Tessarn maintainers" CACHE STRING
    "Copyright years and holders")
set(TESSARN_LICENSE_TEXT "No licence is granted yet: all rights reserved." CACHE STRING
    "The licence's text (or where to find it), one paragraph")
