# Debian's Ren'Py 8.0.3 on Python 3.11: its screen compiler builds AST nodes whose end line or column
# comes before their start, which Python 3.11's compile() rejects. Clamp them before compiling.
python early:
    import ast as _peer_ast
    import renpy.python as _peer_python
    import renpy.sl2.slast as _peer_slast

    _peer_compile = compile

    def _peer_clamped_compile(source, filename, mode, flags=0, dont_inherit=False, optimize=-1, **kwargs):
        if isinstance(source, _peer_ast.AST):
            for node in _peer_ast.walk(source):
                if hasattr(node, "lineno") and getattr(node, "end_lineno", None) is not None:
                    if node.end_lineno < node.lineno:
                        node.end_lineno = node.lineno
                    if node.end_lineno == node.lineno and getattr(node, "end_col_offset", None) is not None \
                            and node.end_col_offset < node.col_offset:
                        node.end_col_offset = node.col_offset
        return _peer_compile(source, filename, mode, flags, dont_inherit, optimize, **kwargs)

    _peer_python.compile = _peer_clamped_compile
    _peer_slast.compile = _peer_clamped_compile
