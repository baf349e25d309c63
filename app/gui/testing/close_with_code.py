# Start-up smoke test: the program runs this script from its command line,
# which closes it with the exit code 3.
print("script folder:", MainFrame.getScriptFolder())
MainFrame.clearProject()
MainFrame.close(3)
