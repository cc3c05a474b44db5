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
