#!/usr/bin/env python3
"""French typography on the C++ string literals of the files given: a non-breaking space before
« : », a narrow one before « ; ? ! », inside guillemets, and a few spelling mends. Texts stored
in project files (SQL) are left alone. Usage: tools/proofread.py [--dry] files..."""
import re, sys

LIT = re.compile(r'(?<![\w\\])"((?:[^"\\\n]|\\.)*)"')
SQL = re.compile(r'(?i)\b(select|update|insert|delete|where|values|from|create|pragma|begin|commit|rollback|attach|vacuum)\b')
WORDS = [
    ('auprés', 'auprès'), ('aprés', 'après'), ('Aprés', 'Après'),
    ('Etes-vous sur(e)', 'Êtes-vous sûr(e)'), ('Etes-vous sur ', 'Êtes-vous sûr '),
    ('Êtes-vous sur ', 'Êtes-vous sûr '), ('Etes-vous sûr', 'Êtes-vous sûr'),
    ('A propos', 'À propos'), ('BENEFICIAIRE', 'BÉNÉFICIAIRE'), ('DEBOURSE', 'DÉBOURSÉ'),
    ('Voulez vous', 'Voulez-vous'), ('client,merci', 'client, merci'), ('Etablir', 'Établir'),
]
NB, NNB = '\\u00a0', '\\u202f'
FRENCH = re.compile(r'[A-Za-zÀ-ÿ]{2,}')

def fix(lit):
    spaced = re.search(r' [:;?!](\s|$|\\n)', lit)
    if SQL.search(lit) or not (FRENCH.search(lit) or spaced or '«' in lit or '»' in lit):
        return lit
    if ' * ? ' in lit or '\\\\' in lit:  # a list of characters, RTF or a path
        return lit
    s = lit
    for a, b in WORDS:
        s = s.replace(a, b)
    end = r'(?=\s|$|\\n|\\")'
    # unspaced ? and ! after a word
    s = re.sub(r'(?<!\\u202)(?<!\\u00a)([A-Za-zÀ-ÿ0-9)»%])([?!])' + end, lambda m: m.group(1) + NNB + m.group(2), s)
    s = re.sub(r'(?<!\\u202)(?<!\\u00a)([A-Za-zÀ-ÿ0-9)»%])\?(?=\))', lambda m: m.group(1) + NNB + '?', s)
    # spaced punctuation: ordinary space before it becomes the right non-breaking one
    s = re.sub(r' :' + end, lambda m: NB + ':', s)
    s = re.sub(r' ([;?!])' + end, lambda m: NNB + m.group(1), s)
    s = s.replace('« ', '«' + NB).replace(' »', NB + '»')
    s = re.sub(r'«(?=[^\s\\])', lambda m: '«' + NB, s)
    s = re.sub(r'(?<=[^\s])(?<!\\u00a0)(?<!\\u202f)»', lambda m: NB + '»', s)
    s = s.replace(NB + NB, NB)
    return s

def process(path, dry):
    text = open(path, encoding='utf-8').read()
    out, changed = [], 0
    for line in text.split('\n'):
        st = line.lstrip()
        if st.startswith('//') or st.startswith('#include') or st.startswith('*'):
            out.append(line); continue
        def rep(m):
            nonlocal changed
            new = fix(m.group(1))
            if new != m.group(1):
                changed += 1
                if dry: print(f'{path}: {m.group(1)[:90]!r}\n   -> {new[:90]!r}')
            return '"' + new + '"'
        out.append(LIT.sub(rep, line))
    if changed and not dry:
        open(path, 'w', encoding='utf-8').write('\n'.join(out))
    return changed

dry = '--dry' in sys.argv
total = sum(process(p, dry) for p in sys.argv[1:] if p != '--dry')
print(f'{total} literals changed', file=sys.stderr)
