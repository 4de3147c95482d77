"""The closing line of a check that gathers its problems before it judges."""


def report(problems):
    """Prints PASS, or FAIL with every problem; returns the exit status."""
    if problems:
        print("FAIL: " + "; ".join(problems))
        return 1
    print("PASS")
    return 0
