# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
